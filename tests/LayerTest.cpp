// The layers of the source tree, read from its #include lines: the game folders sit on the engine and
// reach no backend (Bullet, SDL, GL, the GL renderer, the Bullet world); the engine includes no game
// folder; inside the engine a library's own headers are included only in the backend folder named
// after it. src/app is the composition root: it may include everything but Bullet and the Bullet world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGameFolders = {"core", "arena", "characters", "presentation", "economy", "services"};

struct Include {
    std::string file;  // relative to the source root, with '/'
    int line = 0;
    std::string target;  // as written between the quotes or brackets
};

std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc") continue;
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        std::smatch m;
        while (std::getline(in, text)) {
            ++number;
            if (std::regex_search(text, m, include))
                out.push_back({fs::relative(entry.path(), root).generic_string(), number, m[1].str()});
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Which third-party library a header belongs to, or "" for ours and the standard library's.
std::string LibraryOf(const std::string& target) {
    static const std::regex bullet(R"(^(bt[A-Z]\w*\.h|btBulletDynamicsCommon\.h|btBulletCollisionCommon\.h|)"
                                   R"((bullet|BulletCollision|BulletDynamics|BulletSoftBody|LinearMath)/.*))");
    static const std::regex sdl(R"(^(SDL2?/.*|SDL(_\w+)?\.h))");
    static const std::regex gl(R"(^(GL|GLES|GLES2|GLES3|EGL|KHR|glad)/.*)");
    if (std::regex_match(target, bullet)) return "bullet";
    if (std::regex_match(target, sdl)) return "sdl";
    if (std::regex_match(target, gl)) return "gl";
    return "";
}

// The top folder of a path under the source root ("core" for "core/LevelManager.h"); for the engine
// the folder under platform too ("platform/render/gl/GlApi.h" gives "platform").
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

bool IsGameFolder(const std::string& folder) {
    return std::find(kGameFolders.begin(), kGameFolders.end(), folder) != kGameFolders.end();
}

// Engine backends that only the app may reach: each wraps one library.
bool IsBackendPath(const std::string& target) {
    return StartsWith(target, "platform/render/gl/") || StartsWith(target, "platform/physics/bullet/") ||
           StartsWith(target, "platform/audio/sdl/");
}

// A backend folder of the engine is named after the library it wraps: platform/**/gl, /sdl, /bullet.
bool InBackendFolderOf(const std::string& file, const std::string& library) {
    return StartsWith(file, "platform/") && file.find("/" + library + "/") != std::string::npos;
}

// Every include that breaks a layer rule, as "file:line: includes X (reason)".
std::vector<std::string> Violations(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    auto report = [&](const Include& inc, const std::string& why) {
        out.push_back(inc.file + ":" + std::to_string(inc.line) + ": includes " + inc.target + " (" + why + ")");
    };
    for (const Include& inc : includes) {
        const std::string from = TopFolder(inc.file);
        const std::string library = LibraryOf(inc.target);
        const std::string to = TopFolder(inc.target);
        if (IsGameFolder(from)) {
            if (!library.empty()) report(inc, "game code reaches " + library + " only through the engine");
            if (IsBackendPath(inc.target)) report(inc, "a backend is the app's to choose");
            if (to == "app") report(inc, "game code does not include the app");
        } else if (from == "platform") {
            if (IsGameFolder(to) || to == "app") report(inc, "the engine includes no game folder");
            if (!library.empty() && !InBackendFolderOf(inc.file, library))
                report(inc, library + " is included only in the engine's " + library + "/ backend folder");
        } else if (from == "app") {
            if (library == "bullet" || StartsWith(inc.target, "platform/physics/bullet/"))
                report(inc, "the app reaches physics through platform/physics/Physics.h");
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(LayerTest, TheSourceTreeKeepsItsLayers) {
    const std::vector<Include> includes = ReadIncludes(TILEFALL_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << TILEFALL_SOURCE_DIR;
    const std::vector<std::string> broken = Violations(includes);
    EXPECT_TRUE(broken.empty()) << Joined(broken);
}

// A small tree with one fault of each kind, and the same includes where they are allowed.
class LayerRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tilefall-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    std::vector<std::string> Check() { return Violations(ReadIncludes(root)); }
    fs::path root;
};

TEST_F(LayerRulesTest, EachForbiddenIncludeIsReportedWithItsFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
    };
    const Case cases[] = {
        {"core/A.cpp", "#include <btBulletDynamicsCommon.h>"},
        {"arena/B.cpp", "#include <LinearMath/btVector3.h>"},
        {"characters/C.cpp", "#include <bullet/btBulletCollisionCommon.h>"},
        {"presentation/D.cpp", "#include <SDL2/SDL.h>"},
        {"economy/E.cpp", "#include \"SDL.h\""},
        {"services/F.cpp", "#include <GL/glcorearb.h>"},
        {"core/G.h", "#  include \"platform/render/gl/GlRenderer.h\""},
        {"arena/H.cpp", "#include \"platform/physics/bullet/PhysicsWorld.h\""},
        {"core/I.cpp", "#include \"app/Game.h\""},
        {"platform/scene/J.cpp", "#include \"core/GameConfig.h\""},
        {"platform/ui/K.cpp", "#include \"app/Window.h\""},
        {"platform/render/L.cpp", "#include <GL/gl.h>"},
        {"platform/physics/M.cpp", "#include <btBulletDynamicsCommon.h>"},
        {"app/N.cpp", "#include \"platform/physics/bullet/PhysicsWorld.h\""},
    };
    for (const Case& c : cases) Write(c.file, std::string("// first line\n") + c.include + "\n");
    const std::vector<std::string> broken = Check();
    ASSERT_EQ(broken.size(), std::size(cases)) << Joined(broken);
    for (const Case& c : cases) {
        const std::string at = std::string(c.file) + ":2: ";
        EXPECT_TRUE(std::any_of(broken.begin(), broken.end(), [&](const std::string& b) { return StartsWith(b, at); }))
            << c.file << " not reported:\n" << Joined(broken);
    }
}

TEST_F(LayerRulesTest, AllowedIncludesPass) {
    Write("core/A.cpp",
          "#include \"platform/physics/Physics.h\"\n#include \"arena/Platform.h\"\n#include <vector>\n"
          "#include <glm/glm.hpp>\n#include \"platform/render/Renderers.h\"\n// #include <SDL2/SDL.h> in a comment\n");
    Write("platform/physics/bullet/PhysicsWorld.cpp", "#include <btBulletDynamicsCommon.h>\n");
    Write("platform/render/gl/GlApi.h", "#include <GL/glcorearb.h>\n");
    Write("platform/audio/sdl/Device.cpp", "#include <SDL2/SDL.h>\n");
    Write("platform/scene/Scene.cpp", "#include \"platform/tween/Tween.h\"\n");
    Write("app/Window.cpp",
          "#include <SDL2/SDL.h>\n#include \"platform/render/gl/GlRenderer.h\"\n#include \"core/GameConfig.h\"\n");
    const std::vector<std::string> broken = Check();
    EXPECT_TRUE(broken.empty()) << Joined(broken);
}

}  // namespace
