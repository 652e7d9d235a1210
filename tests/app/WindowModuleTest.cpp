// The window side is a module of its own: a headless run loads none of SDL, GL, X, Wayland or the
// sound servers, a run that opens a window (an offscreen picture here) loads them through the module,
// and a missing or broken module is a clear refusal of the window while headless play goes on.
// What a run loads is read from the dynamic loader's own account of it (LD_DEBUG=libs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/WindowModule.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunResult;
using testing::ShellQuote;

fs::path GameBinary() {
    const char* bin = std::getenv("TILEFALL_BIN");
    return bin ? bin : TILEFALL_BIN_PATH;
}

RunResult RunBinary(const fs::path& binary, const std::vector<std::string>& args, const std::string& env = "") {
    testing::TempDir out;
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + ShellQuote(binary.string());
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    cmd += " > " + ShellQuote((out.Path() / "out.txt").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadFile(out.Path() / "out.txt");
    return r;
}

// Every shared object the loader initialised during one run of the game, by file path.
std::set<std::string> LoadedLibraries(const std::vector<std::string>& args, RunResult& result) {
    testing::TempDir dir;
    const fs::path trace = dir.Path() / "ld";
    result = RunBinary(GameBinary(), args, "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + ShellQuote(trace.string()));
    static const std::regex init(R"(calling init: (\S+))");
    std::set<std::string> loaded;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
        const std::string text = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), init); it != std::sregex_iterator(); ++it)
            loaded.insert((*it)[1].str());
    }
    return loaded;
}

// The window's libraries and the module itself: none of them belongs in a headless run.
std::vector<std::string> WindowLibraries(const std::set<std::string>& loaded) {
    static const std::regex window(
        R"((^|/)(libSDL2|libGL|libEGL|libgbm|libdrm|libX|libxcb|libwayland|libdecor|libxkbcommon|libasound|)"
        R"(libpulse|libsndfile|tilefall-window)[^/]*$)");
    std::vector<std::string> found;
    for (const std::string& lib : loaded)
        if (std::regex_search(lib, window)) found.push_back(lib);
    return found;
}

bool Contains(const std::set<std::string>& loaded, const std::string& part) {
    for (const std::string& lib : loaded)
        if (lib.find(part) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
}

TEST(WindowModuleTest, AHeadlessRunLoadsNoWindowLibrary) {
    testing::TempDir data;
    RunResult r;
    const auto loaded = LoadedLibraries({"--headless", "--frames", "30", "--seed", "1", "--data-dir", data.Str()}, r);
    ASSERT_EQ(r.code, 0) << r.output;
    // The account is read at all: the physics library is always there.
    ASSERT_TRUE(Contains(loaded, "libBulletDynamics")) << "the loader's account of the run is missing or unreadable";
    EXPECT_EQ(Joined(WindowLibraries(loaded)), "") << "a headless run loaded window libraries";
}

TEST(WindowModuleTest, AnOffscreenPictureLoadsTheWindowThroughTheModule) {
    testing::TempDir dir;
    RunResult r;
    const auto loaded = LoadedLibraries({"--headless", "--frames", "2", "--seed", "1", "--screenshot",
                                         (dir.Path() / "shot.png").string(), "--screenshot-frame", "1", "--data-dir",
                                         (dir.Path() / "data").string()},
                                        r);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(Contains(loaded, kWindowModuleFile)) << Joined({loaded.begin(), loaded.end()});
    EXPECT_TRUE(Contains(loaded, "libSDL2")) << Joined({loaded.begin(), loaded.end()});
    EXPECT_TRUE(fs::exists(dir.Path() / "shot.png"));
}

// The game's executable alone in a folder of its own, linked rather than copied where the file
// system allows: the module is looked for beside it, under the name the kernel gives it.
class LoneBinary {
public:
    LoneBinary() {
        std::error_code ec;
        fs::create_hard_link(GameBinary(), Path(), ec);
        if (ec) fs::copy_file(GameBinary(), Path());
    }
    fs::path Path() const { return dir.Path() / "tilefall"; }
    fs::path Module() const { return dir.Path() / kWindowModuleFile; }
    std::string Data() const { return (dir.Path() / "data").string(); }

private:
    testing::TempDir dir;
};

TEST(WindowModuleTest, WithoutAUsableModuleAWindowIsRefusedAndHeadlessPlays) {
    struct Case {
        const char* name;
        const char* moduleBytes;  // null: no module at all
        std::vector<std::string> args;
    } cases[] = {
        {"no module, a window", nullptr, {"--frames", "5"}},
        {"no module, an offscreen picture",
         nullptr,
         {"--headless", "--frames", "5", "--screenshot", "x.png", "--screenshot-frame", "1"}},
        {"a module that is no library", "not a shared object\n", {"--frames", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoneBinary lone;
        if (c.moduleBytes) std::ofstream(lone.Module()) << c.moduleBytes;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "1", "--data-dir", lone.Data()});
        // A display is named so that only the module can be what is missing.
        const RunResult refused = RunBinary(lone.Path(), args, "DISPLAY=:99");
        EXPECT_EQ(refused.code, 2) << refused.output;
        EXPECT_NE(refused.output.find("cannot open a window: the window module cannot be loaded"), std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find(lone.Module().string()), std::string::npos)
            << "the message names the file looked for: " << refused.output;

        const RunResult headless =
            RunBinary(lone.Path(), {"--headless", "--frames", "30", "--seed", "1", "--data-dir", lone.Data()});
        EXPECT_EQ(headless.code, 0) << headless.output;
    }
}

// The window is opened on a thread while the game loads; when the game's own start fails, that
// failure is what the player is told, with its own exit code, whatever became of the window.
TEST(WindowModuleTest, AFailedStartIsToldAsSuchWhileTheWindowOpensBesideIt) {
    const bool xvfb = std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
    struct Case {
        const char* name;
        bool needsXvfb;
        bool loneBinary;  // without the module beside it
        std::string env;
    } cases[] = {
        {"a display that answers", true, false, ""},
        {"a display nobody answers", false, false, "DISPLAY=:99"},
        {"no module", false, true, "DISPLAY=:99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsXvfb && !xvfb) continue;
        LoneBinary lone;
        testing::TempDir emptyContent, xauth;
        fs::path run = c.loneBinary ? lone.Path() : GameBinary();
        std::vector<std::string> args{"--frames", "5", "--content", emptyContent.Str(), "--data-dir", lone.Data()};
        if (c.needsXvfb) {
            // xvfb-run's search for a free display starts at 99 unless told; two test programs
            // starting at once could both take the same one, so this one starts elsewhere.
            const std::string prefix = testing::XvfbRunPrefix(xauth, 200 + getpid() % 500);
            std::string cmd = prefix + " " + ShellQuote(run.string());
            for (const auto& a : args) cmd += " " + ShellQuote(a);
            args = {"-c", cmd};
            run = "/bin/sh";
        }
        const RunResult r = RunBinary(run, args, c.env);
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find("tilefall: content error:"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("cannot open a window"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("no OpenGL context"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace tf
