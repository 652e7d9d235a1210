// The window and its renderer: pictures the game takes of itself (headless offscreen, in a real
// window under Xvfb, on GL ES), where the renderer puts world and interface things on screen,
// the shapes it draws, its text layout, and how SDL events become the finger.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/AppPause.h"
#include "app/Options.h"
#include "app/SdlInput.h"
#include "app/Window.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/gl/MeshBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "app/Game.h"
#include "platform/audio/AudioService.h"
#include "support/AuthoredVariant.h"
#include "support/DrawnScene.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Checks what the player sees and touches, from whole runs of the game down to single mesh
// corners. Pictures come either from a PNG that a separate game process wrote or from pixels read
// back in this process; both end up in the same pixel store, where the tests count colours inside
// rectangles. Other tests run the game in-process at many screen shapes and measure its buttons,
// or feed made-up SDL events to the input code and compare what comes out. Pictures have their
// rows from the top, while finger positions and button rectangles count upwards from the bottom.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels are three bytes each, row after row with no padding, so rgb must hold width * height * 3
// bytes before At or Count is used.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        // There is no bounds check, so callers keep x and y inside the picture. In a picture 540
        // wide, pixel (2, 1) starts at byte (1 * 540 + 2) * 3 = 1626.
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels within `tolerance` per channel of `c` inside [x0, x1) × [y0, y1) (rows from the top).
    int Count(const Rgb& c, int x0, int y0, int x1, int y1, int tolerance = 3) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = At(x, y);
                // The comparison adds 1 when all three channels are close enough. With the default
                // tolerance of 3, a wanted 64 accepts 61 to 67, which absorbs small rounding
                // differences between drivers.
                n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                     std::abs(p.b - c.b) <= tolerance;
            }
        return n;
    }
    int Count(const Rgb& c) const { return Count(c, 0, 0, width, height); }
};

bool LoadPicture(const fs::path& file, Picture& out) {
    int comp = 0;
    // The final 3 asks stb for RGB whatever the file holds, so a PNG with alpha also fits the
    // three-byte layout. The file's own channel count lands in comp and is not needed.
    unsigned char* data = stbi_load(file.c_str(), &out.width, &out.height, &comp, 3);
    if (!data) return false;
    // The pixels are copied into the vector first because stb's buffer has to be given back with
    // its own free function.
    out.rgb.assign(data, data + static_cast<size_t>(out.width) * out.height * 3);
    stbi_image_free(data);
    return true;
}

using testing::ContentDir;
using testing::RunResult;

RunResult RunGame(const std::string& prefix, const std::vector<std::string>& args) {
    return testing::RunGameBinary(args, prefix);
}

// A material's authored colour, read from the content so the test follows the palette.
Rgb MaterialColour(const std::string& name) {
    // A missing file, name or colour makes the JSON library throw, which fails the test instead of
    // comparing against a made-up colour.
    std::ifstream in(fs::path(ContentDir()) / "materials.json");
    nlohmann::json j = nlohmann::json::parse(in);
    std::string hex = j.at(name).at("color").get<std::string>();
    // The first character is skipped and two hex digits are read per channel: for "#1A2B3C",
    // channel 1 is the text at position 3, "2B", which is 43.
    auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
    return {channel(0), channel(1), channel(2)};
}

// Expects one leading character and six hex digits, as in "#RRGGBB". A string that is too short
// makes substr or stoi throw.
Rgb HexColour(const std::string& hex) {
    auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
    return {channel(0), channel(1), channel(2)};
}

// The sea of the first level: the first theme tints it.
Rgb FirstThemeWater() {
    std::ifstream sceneFile(fs::path(ContentDir()) / "scene.json");
    const nlohmann::json scene = nlohmann::json::parse(sceneFile);
    std::string first;
    // The search calls itself for the children, which a lambda held in an auto variable could not
    // do by its own name, hence std::function.
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& o) {
        // Objects without components or children yield an empty array here, so leaves of the tree
        // need no special case.
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "ThemeManager") first = c.at("OrderedThemePrefabs").at(0).get<std::string>();
        for (const auto& child : o.value("children", nlohmann::json::array())) find(child);
    };
    find(scene);
    std::ifstream themeFile(fs::path(ContentDir()) / "themes" / (first + ".json"));
    const nlohmann::json theme = nlohmann::json::parse(themeFile);
    for (const auto& c : theme.at("components"))
        if (c.value("type", "") == "ThemeSky") return HexColour(c.at("waterColor").get<std::string>());
    // A theme without a ThemeSky component leaves the sea in the material's own colour.
    return MaterialColour("Water");
}

// The first level before its task starts: water all around, grey tiles in the middle.
void ExpectOpeningShot(const fs::path& file, int width, int height) {
    // The ASSERT lines return from this helper alone, not from the test that called it. The size
    // is settled before the counting, because the regions and thresholds below are worked out from
    // it.
    Picture p;
    ASSERT_TRUE(LoadPicture(file, p)) << file;
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    const int water = p.Count(FirstThemeWater());
    EXPECT_GT(water, width * height / 10) << "the water colour should fill much of the picture";
    // The middle of the picture, as fractions so that it fits each size: at 540x960 it is x 162 to
    // 378 and y 384 to 672, or 62208 pixels, of which more than 12441 must be grey tile.
    const int x0 = width * 3 / 10, x1 = width * 7 / 10, y0 = height * 4 / 10, y1 = height * 7 / 10;
    const int tile = p.Count(MaterialColour("TileGrey"), x0, y0, x1, y1);
    EXPECT_GT(tile, (x1 - x0) * (y1 - y0) / 5) << "grey tiles should cover the middle of the picture";
}

// The prefix goes in front of the command and so can set environment variables for that one run,
// which is how the GL ES case is chosen. The first case passes no --size and thereby pins the
// default of 540x960.
TEST(ScreenshotTest, HeadlessPicturesShowTheOpeningFloor) {
    struct Case {
        const char* name;
        std::string prefix;
        std::vector<std::string> extra;
        int width, height;
    } cases[] = {
        {"default size", "", {}, 540, 960},
        {"own size", "", {"--size", "360x640"}, 360, 640},
        {"GL ES context", "TILEFALL_GLES=1", {}, 540, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        fs::path shot = dir.Path() / "shot.png";
        // The picture is taken at frame 20 of 30, well inside the run. The data folder is new for
        // each case, so no saved progress can move the game on from its first level.
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         "1",
                                         "--frames",
                                         "30",
                                         "--screenshot",
                                         shot.string(),
                                         "--screenshot-frame",
                                         "20",
                                         "--data-dir",
                                         (dir.Path() / "data").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        RunResult r = RunGame(c.prefix, args);
        ASSERT_EQ(r.code, 0) << r.output;
        ExpectOpeningShot(shot, c.width, c.height);
    }
}

TEST(ScreenshotTest, WindowedPictureUnderXvfb) {
    // The shell's lookup returns 0 when the tool is found; a machine without it skips the test
    // rather than failing it.
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing::TempDir dir;
    fs::path shot = dir.Path() / "shot.png";
    // There is no --headless here, so the game opens a real window on the virtual display and the
    // picture must still come out at the default size.
    RunResult r = RunGame(testing::XvfbRunPrefix(dir),
                          {"--seed", "1", "--frames", "30", "--screenshot", shot.string(), "--screenshot-frame", "20",
                           "--data-dir", (dir.Path() / "data").string()});
    ASSERT_EQ(r.code, 0) << r.output;
    ExpectOpeningShot(shot, 540, 960);
}

TEST(ScreenshotTest, NoDisplayMeansExitTwoWithAReason) {
    testing::TempDir dir;
    // With both display variables removed and SDL held to its x11 driver, SDL cannot fall back to
    // another driver, so opening the window has to fail.
    RunResult r = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                          {"--frames", "5", "--data-dir", (dir.Path() / "data").string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("no OpenGL context"), std::string::npos) << r.output;
}

// The reason names what is wrong: no display named at all, or a named one nobody answers at (SDL
// then falls back to a driver that shows nothing).
TEST(ScreenshotTest, TheNoDisplayReasonSaysWhetherOneWasNamed) {
    struct Case {
        const char* env;
        const char* said;
        // Each case also rules out words from the other case's reason, so a message that simply
        // listed both causes would fail.
        const char* notSaid;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY and WAYLAND_DISPLAY are unset", "answers"},
        {"env -u WAYLAND_DISPLAY DISPLAY=:4711", "no display answers at DISPLAY=:4711", "are unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        testing::TempDir dir;
        RunResult r = RunGame(c.env, {"--frames", "5", "--data-dir", (dir.Path() / "data").string()});
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(c.notSaid), std::string::npos) << r.output;
    }
}

TEST(ScreenshotTest, PictureFramePastTheRunIsRefused) {
    Options o;
    std::string error;
    // The last frame itself is allowed: with 30 frames, a picture at 31 is refused and one at 30
    // is accepted.
    EXPECT_FALSE(ParseOptions({"--frames", "30", "--screenshot", "a.png", "--screenshot-frame", "31"}, o, error));
    EXPECT_NE(error.find("after the last frame"), std::string::npos) << error;
    EXPECT_TRUE(ParseOptions({"--frames", "30", "--screenshot", "a.png", "--screenshot-frame", "30"}, o, error))
        << error;
    EXPECT_EQ(*o.screenshotFrame, 30);
}

// A run that shows a window opens it on a thread of its own while the game loads, and plays in it
// on the main thread: the context made on one thread must draw on the other once handed over.
TEST(WindowHandOverTest, AContextOpenedOnOneThreadDrawsOnTheThreadThatTakesIt) {
    constexpr int kW = 64, kH = 48;
    Window window;
    std::string error;
    bool opened = false;
    // The thread is joined on the spot, so the two threads do not overlap, and opened and error
    // can be read afterwards without a lock.
    std::thread([&window, &error, &opened] {
        opened = window.Open("test", kW, kH, true, error);
        // An OpenGL context can be current on one thread at a time, so the opening thread has to
        // let go of it before it ends and before the main thread takes it.
        if (opened) window.Release();
    }).join();
    ASSERT_TRUE(opened) << error;
    // Must come before the renderer is made, because its GL calls need the context to be current
    // on this thread.
    window.Acquire();
    GlRenderer renderer(window.Gl());
    // The && keeps the order: the offscreen target is asked for after Init has succeeded, and
    // error then holds the reason of whichever step failed.
    ASSERT_TRUE(renderer.Init(error) && renderer.UseOffscreenTarget(kW, kH, error)) << error;
    Scene scene;
    GameObject* eye = scene.CreateGameObject("Camera");
    eye->tag = "MainCamera";
    Camera* camera = eye->AddComponent<Camera>();
    camera->background = Color(1, 0, 0, 1);
    renderer.Render(scene, kW, kH);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer.ReadPixels(kW, kH, rgba));
    Picture p{kW, kH, {}};
    // Alpha is dropped here to turn four bytes a pixel into the three that Picture expects.
    for (size_t i = 0; i < rgba.size(); i += 4) p.rgb.insert(p.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    EXPECT_EQ(p.Count({255, 0, 0}), kW * kH) << "the camera's background fills the picture";
}

// Renders a hand-built scene offscreen in this process.
class RenderTest : public testing::DrawnSceneTest {
protected:
    static constexpr int kW = 270, kH = 480;

    void SetUp() override {
        // A failed ASSERT inside OpenRenderer would leave that helper and carry on here; the
        // wrapper stops SetUp as well, before a camera is added to a scene that cannot be drawn.
        ASSERT_NO_FATAL_FAILURE(OpenRenderer(kW, kH, true));
        // High above the origin, looking down and forward (+Z) as the game's camera does.
        const Vector3 eye(0, 10, -4);
        camera = AddMainCamera(eye, LookRotation(Vector3(0, 0, 0) - eye));
    }
    // The boxes are flat squares 1.5 across. Tests place them 2.5 from the origin along an axis,
    // so a box there and one in the middle have a gap of 1 between them.
    MeshRenderer* AddBox(const std::string& name, const Vector3& at, Material& m) {
        return AddMesh(name, "box", at, {1.5f, 0.2f, 1.5f}, m);
    }
    Picture Shoot() {
        // Draws the scene as it stands at the moment of the call, so a test can change something
        // and shoot again to compare two pictures.
        renderer->Render(scene, kW, kH);
        std::vector<uint8_t> rgba;
        Picture p;
        EXPECT_TRUE(renderer->ReadPixels(kW, kH, rgba));
        p.width = kW;
        p.height = kH;
        for (size_t i = 0; i < rgba.size(); i += 4) p.rgb.insert(p.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        return p;
    }
    // Centre of the pixels of colour `c`, rows from the top; false when there are none.
    static bool Centroid(const Picture& p, const Rgb& c, Vector2& at) {
        // Averages the coordinates of the pixels that match, testing them one at a time through
        // Count and so with the same tolerance of 3 per channel.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.Count(c, x, y, x + 1, y + 1) == 1) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        // Leaves before dividing by zero; the output position is then untouched, so callers check
        // the result first.
        if (n == 0) return false;
        at = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
        return true;
    }

    Material& red = NewMaterial();
    Material& green = NewMaterial();
    Material& blue = NewMaterial();
    Camera* camera = nullptr;
};

// Three boxes of different pure colours are found again by colour, and their centres are compared
// with the middle column, 135. A mirrored or turned camera would swap sides here, and steering
// would then feel reversed.
TEST_F(RenderTest, WorldAxesLandWhereTheSteeringExpectsThem) {
    red.color = {1, 0, 0, 1};
    green.color = {0, 1, 0, 1};
    blue.color = {0, 0, 1, 1};
    AddBox("East", {2.5f, 0, 0}, red);
    AddBox("West", {-2.5f, 0, 0}, green);
    AddBox("North", {0, 0, 2.5f}, blue);
    Picture p = Shoot();
    Vector2 east, west, north;
    ASSERT_TRUE(Centroid(p, {255, 0, 0}, east));
    ASSERT_TRUE(Centroid(p, {0, 255, 0}, west));
    ASSERT_TRUE(Centroid(p, {0, 0, 255}, north));
    EXPECT_GT(east.x, kW * 0.5f) << "world +X shows on the right";
    EXPECT_LT(west.x, kW * 0.5f) << "world -X shows on the left";
    // Rows count from the top, so higher up the screen means a smaller y.
    EXPECT_LT(north.y, std::min(east.y, west.y)) << "world +Z shows higher up the screen";
    EXPECT_NEAR(north.x, kW * 0.5f, 3);
}

// Four ways of hiding are covered next to one plain box: an inactive object, a renderer set
// invisible, a material dissolved to 1, and one half dissolved. The plain box shows that the zero
// counts do not come from an empty picture.
TEST_F(RenderTest, HiddenThingsAreNotDrawn) {
    red.color = {1, 0, 0, 1};
    green.color = {0, 1, 0, 1};
    blue.color = {0, 0, 1, 1};
    Material dissolved;
    dissolved.color = {1, 1, 0, 1};
    dissolved.SetFloat("_DissolveValue", 1);
    Material magenta;
    magenta.color = {1, 0, 1, 1};
    AddBox("Shown", {0, 0, 0}, red);
    AddBox("Switched off", {2.5f, 0, 0}, green)->GetGameObject()->SetActive(false);
    AddBox("Invisible", {-2.5f, 0, 0}, blue)->visible = false;
    AddBox("Dissolved", {0, 0, 2.5f}, dissolved);
    MeshRenderer* dissolving = AddBox("Dissolving", {0, 0, -2.5f}, magenta);
    Picture p = Shoot();
    EXPECT_GT(p.Count({255, 0, 0}), 100);
    EXPECT_EQ(p.Count({0, 255, 0}), 0);
    EXPECT_EQ(p.Count({0, 0, 255}), 0);
    EXPECT_EQ(p.Count({255, 255, 0}), 0);
    // Half way through the dissolve the tile has holes (the black background shows) but is not gone.
    const int tile = p.Count({255, 0, 255});
    // Stops the test when the tile is missing, since the limits below are fractions of its size
    // and would mean nothing at zero.
    ASSERT_GT(tile, 100);
    // The background is black too, so its count before the change is taken off afterwards; what
    // remains is the black that the holes added.
    const int black = p.Count({0, 0, 0});
    dissolving->GetMaterial()->SetFloat("_DissolveValue", 0.5f);
    const int holes = Shoot().Count({0, 0, 0}) - black;
    // The share of holes is only bounded, between a fifth and four fifths of the tile, so the
    // exact dissolve pattern is free to change.
    EXPECT_GT(holes, tile / 5);
    EXPECT_LT(holes, tile * 4 / 5);
}

TEST_F(RenderTest, CanvasImagesArePlacedByTheirRectanglesAndFadedByGroups) {
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Giving anchor and pivot the same corner puts the image flush into that corner of its parent:
    // {0, 0} for both is bottom-left and {1, 1} is top-right.
    auto image = [&](const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Color c) {
        GameObject* o = scene.CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchor = anchor;
        rt->pivot = pivot;
        rt->sizeDelta = {216, 384};  // a fifth of the reference canvas each way
        o->AddComponent<Image>()->color = c;
        return o;
    };
    image("BottomLeft", canvas, {0, 0}, {0, 0}, {1, 0, 0, 1});
    image("TopRight", canvas, {1, 1}, {1, 1}, {0, 1, 0, 1});
    GameObject* hidden = scene.CreateGameObject("Hidden", canvas);
    hidden->AddComponent<CanvasGroup>()->alpha = 0;
    image("UnderHidden", hidden, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 1, 1});
    // Groups multiply down the hierarchy: half of a half is a quarter.
    GameObject* half = scene.CreateGameObject("Half", canvas);
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* quarter = scene.CreateGameObject("Quarter", half);
    quarter->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image("UnderQuarter", quarter, {0, 1}, {0, 1}, {1, 1, 1, 1});
    Picture p = Shoot();
    // A fifth of 270x480 is 54x96 pixels. The checks look one pixel inside each edge, which leaves
    // 52 * 94 = 4888 pixels, and ask for nine tenths of them, so soft edges do no harm.
    const int cw = kW / 5, ch = kH / 5;
    // Bottom-left of the canvas is the bottom-left of the screen (the last rows of the picture).
    EXPECT_GT(p.Count({255, 0, 0}, 1, kH - ch + 1, cw - 1, kH - 1), (cw - 2) * (ch - 2) * 9 / 10);
    // The count over the whole picture equals the count in the corner, which proves that no red
    // was drawn elsewhere.
    EXPECT_EQ(p.Count({255, 0, 0}), p.Count({255, 0, 0}, 0, kH - ch - 1, cw + 1, kH));
    EXPECT_GT(p.Count({0, 255, 0}, kW - cw + 1, 1, kW - 1, ch - 1), (cw - 2) * (ch - 2) * 9 / 10);
    EXPECT_EQ(p.Count({0, 0, 255}), 0) << "a group at alpha 0 hides its children";
    // Here the count has to be exact: each of the 4888 pixels where the hidden image would lie
    // must still be black background.
    EXPECT_EQ(p.Count({0, 0, 0}, kW / 2 - cw / 2 + 1, kH / 2 - ch / 2 + 1, kW / 2 + cw / 2 - 1, kH / 2 + ch / 2 - 1),
              (cw - 2) * (ch - 2));
    // White at 0.5 * 0.5 over black is 255 / 4 = 63.75, hence 64 with a tolerance of 2.
    EXPECT_GT(p.Count({64, 64, 64}, 1, 1, cw - 1, ch - 1, 2), (cw - 2) * (ch - 2) * 9 / 10)
        << "white at a quarter over black, top-left";
}

// The size of a prism is the width of the circle through its corners, so flat sides make it
// narrower. The hexagon of 1.2 measures 1.2 along Z but 1.2 * 0.866 = 1.04 along X. The triangle
// of 1.5 reaches 0.75 forward and 0.375 back, which is 1.125 along Z.
TEST(MeshBuilderTest, ShapesFillTheirRendererSize) {
    struct Case {
        const char* kind;
        Vector3 size;
        int sides;
        Vector3 extent;  // expected full extents of the built mesh
    } cases[] = {
        {"box", {1, 0.2f, 2}, 0, {1, 0.2f, 2}},
        {"prism", {1.2f, 0.2f, 1.2f}, 6, {1.2f * std::sqrt(3.0f) / 2, 0.2f, 1.2f}},
        {"prism", {1.5f, 0.2f, 1.5f}, 3, {1.5f * std::sqrt(3.0f) / 2, 0.2f, 0.75f * 1.5f}},
        {"prism", {1, 0.2f, 1}, 4, {1, 0.2f, 1}},
        {"quad", {1.1f, 0.6f, 0.01f}, 0, {1.1f, 0.6f, 0}},
        {"capsule", {0.5f, 1, 0.5f}, 0, {0.5f, 1, 0.5f}},
        {"runner", {0.5f, 1, 0.5f}, 0, {0.5f, 1, 0.5f}},
        {"sphere", {0.4f, 0.4f, 0.4f}, 0, {0.4f, 0.4f, 0.4f}},
        {"coin", {0.5f, 0.08f, 0.5f}, 0, {0.5f, 0.08f, 0.5f}},
        {"hat", {0.5f, 0.4f, 0.5f}, 0, {0.5f, 0.4f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.sides));
        MeshData m;
        ASSERT_TRUE(MeshBuilder::Build(c.kind, c.size, c.sides, m));
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The bounds start inside out, so the first vertex sets both of them.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        }
        // An index past the last vertex would have the graphics card read outside the vertex
        // buffer, so each one is checked.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a] - lo[a], c.extent[a], 2e-3f) << "axis " << a;
            // Centred on the object, except the triangle, whose corners reach only one way on Z.
            if (!(std::string(c.kind) == "prism" && c.sides == 3 && a == 2)) {
                // High and low ends cancel out when the mesh is centred. For the triangle's Z they
                // give 0.75 - 0.375 = 0.375, which is why it is left out.
                EXPECT_NEAR(hi[a] + lo[a], 0, 2e-3f) << "axis " << a;
            }
        }
    }
    // An unknown kind must return false and also leave no half-built vertices behind.
    MeshData unknown;
    EXPECT_FALSE(MeshBuilder::Build("teapot", {1, 1, 1}, 0, unknown));
    EXPECT_TRUE(unknown.vertices.empty());
}

TEST(MeshBuilderTest, PrismCornersStartOnPlusZLikeThePhysicsPrism) {
    MeshData m;
    MeshBuilder::Prism(6, {1.2f, 0.2f, 1.2f}, m);
    // The top face comes first: corner i at angle 2πi/n from +Z towards +X.
    for (int i = 0; i < 6; ++i) {
        // With a size of 1.2 the corner radius is 0.6 and the top lies at half the height, 0.1.
        // Corner 1 is at 60 degrees, so x is about 0.52 and z is 0.3. If drawing and physics
        // disagreed here, the visible tile would be turned against the one being stood on.
        const float a = 2 * 3.14159265f * static_cast<float>(i) / 6;
        EXPECT_NEAR(m.vertices[i].position.x, 0.6f * std::sin(a), 1e-5f) << i;
        EXPECT_NEAR(m.vertices[i].position.y, 0.1f, 1e-5f) << i;
        EXPECT_NEAR(m.vertices[i].position.z, 0.6f * std::cos(a), 1e-5f) << i;
    }
}

TEST(GlyphAtlasTest, TextIsCentredAndUnknownLettersShowAsQuestionMarks) {
    GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(GlyphAtlas::kDefaultFont, error)) << error;
    // Collects the box around the laid-out letters and returns how many quads were made, so that a
    // dropped or doubled letter shows up in the count.
    auto bounds = [&](const std::string& text, Vector2& lo, Vector2& hi) {
        std::vector<GlyphQuad> quads;
        atlas.Layout(text, quads);
        lo = Vector2(1e9f);
        hi = Vector2(-1e9f);
        for (const GlyphQuad& q : quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return quads.size();
    };
    Vector2 lo, hi;
    ASSERT_EQ(bounds("HELLO", lo, hi), 5u);
    EXPECT_NEAR(lo.x, -hi.x, 0.08f) << "centred across";
    EXPECT_NEAR(lo.y, -hi.y, 0.05f) << "capitals centred up and down";
    EXPECT_GT(hi.x - lo.x, 2.0f);  // five bold capitals of a size-1 font
    float one = 0, two = 0, h1 = 0, h2 = 0;
    atlas.Measure("W", one, h1);
    atlas.Measure("WW", two, h2);
    // Two equal letters are exactly twice as wide as one, so the width is a plain sum of the
    // letters' advances for this pair.
    EXPECT_NEAR(two, 2 * one, 1e-4f);
    atlas.Measure("A\nB", two, h2);
    EXPECT_GT(h2, h1 + 0.9f) << "a second line adds a line's height";

    Vector2 qlo, qhi, ulo, uhi;
    ASSERT_EQ(bounds("?", qlo, qhi), 1u);
    ASSERT_EQ(bounds("\xE4\xB8\xAD", ulo, uhi), 1u);  // a CJK letter the atlas does not hold
    // Comparing the quads' corners shows that the missing letter takes the same place and size as
    // a question mark.
    EXPECT_EQ(qlo, ulo);
    EXPECT_EQ(qhi, uhi);

    // The position moves on with each call: the bytes C3 A9 give 3 * 64 + 41 = 233, which is 0xE9,
    // and the next call starts at the x behind them.
    size_t i = 0;
    const std::string accented = "\xC3\xA9x";
    EXPECT_EQ(NextCodepoint(accented, i), 0xE9u);
    EXPECT_EQ(NextCodepoint(accented, i), static_cast<uint32_t>('x'));
    i = 0;
    // The view is two bytes long while its first byte announces three. The decoder has to stop at
    // the end and give the replacement character instead of reading on.
    EXPECT_EQ(NextCodepoint(std::string_view("\xE4\xB8", 2), i), 0xFFFDu) << "a cut-off sequence";
}

// Mouse positions are scaled from window points to pixels and flipped: (100, 60) becomes x = 100 *
// 2 = 200 and y = 1920 - 60 * 2 = 1800. Touch positions are fractions of the window, so (0.25,
// 0.75) becomes x = 270 and y = 0.25 * 1920 = 480.
TEST(SdlInputTest, EventsBecomeFingerEventsInDrawablePixelsFromTheBottomLeft) {
    SdlInput input;
    // A 540×960 window on a display with twice the pixels.
    const Vector2 window(540, 960), drawable(1080, 1920);
    auto mouse = [](Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    };
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    auto key = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    // SDL_Event is a union and motion has its own layout in it, so this event is filled in by
    // itself instead of through the button helper.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 270;
    motion.motion.y = 0;

    // Thirteen events go in and nine come out. Dropped are the release of the right button, the
    // mouse copy of a touch, and both events of finger 8, which arrives while finger 7 is still
    // down.
    const SDL_Event events[] = {
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60),
        motion,
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 540, 960),
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10),
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10),
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),  // SDL's mouse copy of a touch
        finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f),
        finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f),  // a second finger is ignored
        finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f),
        finger(SDL_FINGERUP, 7, 0.5f, 0.0f),
        key(SDLK_c),
        key(SDLK_5),
        key(SDLK_AC_BACK),  // a phone's back button
    };
    for (const SDL_Event& e : events) input.Translate(e, window, drawable);
    std::vector<InputEvent> got;
    input.Poll(1, got);
    struct Want {
        InputEvent::Kind kind;
        Vector2 position;
        std::string key;
    } want[] = {
        {InputEvent::Down, {200, 1800}, ""}, {InputEvent::Move, {540, 1920}, ""},
        {InputEvent::Up, {1080, 0}, ""},     {InputEvent::SecondaryDown, {20, 1900}, ""},
        {InputEvent::Down, {270, 480}, ""},  {InputEvent::Up, {540, 1920}, ""},
        {InputEvent::Key, {0, 0}, "c"},      {InputEvent::Key, {0, 0}, "5"},
        {InputEvent::Key, {0, 0}, "back"},
    };
    // The lengths must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        // Key events are compared by name alone; their position carries no meaning.
        if (want[i].kind != InputEvent::Key) {
            EXPECT_FLOAT_EQ(got[i].position.x, want[i].position.x);
            EXPECT_FLOAT_EQ(got[i].position.y, want[i].position.y);
        }
        EXPECT_EQ(got[i].key, want[i].key);
    }
    got.clear();
    input.Poll(2, got);
    EXPECT_TRUE(got.empty()) << "events are handed over once";

    EXPECT_FALSE(input.QuitRequested());
    input.Translate(key(SDLK_ESCAPE), window, drawable);
    EXPECT_TRUE(input.QuitRequested());
    input.Poll(3, got);
    EXPECT_TRUE(got.empty()) << "Escape quits and is not a game key";
    // The first input has already been asked to quit by Escape, so closing the window is tried on
    // a new one.
    SdlInput closing;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    closing.Translate(close, window, drawable);
    EXPECT_TRUE(closing.QuitRequested());
}

// Every screen shape the game meets on phones and tablets, with its pixel density: the buttons of
// the menu, the level's HUD and the result screens lie whole on the screen, are at least 44
// points high and do not overlap one another.
struct PhoneShape {
    int w, h;
    float density;  // pixels per point
};
// Dividing by the density gives the size in points: 540x960 at 1.5 is 360x640, the same as
// 1080x1920 at 3. The last two are tablets, both 768x1024 points.
constexpr PhoneShape kPhoneShapes[] = {
    {540, 960, 1.5f},   {720, 1280, 2},  {1080, 1920, 3}, {1080, 2340, 3}, {1080, 2520, 3},
    {1170, 2532, 3},    {1536, 2048, 2}, {768, 1024, 1},
};

struct ShownButton {
    std::string name;
    Vector2 lo, hi;  // screen pixels
};

// The buttons a player can see and touch now: active, under no faded or closed group, not
// collapsed by a popping panel.
std::vector<ShownButton> ShownButtons(Scene& scene) {
    std::vector<ShownButton> out;
    for (Button* b : scene.FindObjectsOfType<Button>()) {
        if (!b->IsActiveAndEnabled() || !b->interactable) continue;
        bool hidden = false;
        // Climbs from the button's own object to the root and stops at the first group that hides
        // it or shuts it off, so a closed panel far up the tree also rules its buttons out.
        for (const GameObject* g = b->GetGameObject(); g && !hidden; g = g->GetParent())
            if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>())
                hidden = cg->alpha <= 0.01f || !cg->interactable || !cg->blocksRaycasts;
        const RectTransform* rt = b->GetComponent<RectTransform>();
        if (hidden || !rt) continue;
        Vector2 min, size;
        rt->CanvasRect(min, size);
        // A panel that is scaled down while it pops open or shut leaves its buttons with next to
        // no size; measuring them then would report a false failure.
        if (size.x <= 1 || size.y <= 1) continue;
        ShownButton sb{b->GetGameObject()->name, {}, {}};
        UISystem::CanvasToScreen(min, scene.input.screenSize, sb.lo);
        UISystem::CanvasToScreen(min + size, scene.input.screenSize, sb.hi);
        out.push_back(sb);
    }
    return out;
}

void ExpectButtonsFit(Scene& scene, const PhoneShape& shape, const std::string& when, int& seen) {
    SCOPED_TRACE(when);
    const auto buttons = ShownButtons(scene);
    // Adds to the caller's total, because a moment with no button on screen passes the checks
    // below without a word. The test looks at the total at the end.
    seen += static_cast<int>(buttons.size());
    const float slack = 0.5f;  // rounding of a pixel
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ShownButton& b = buttons[i];
        EXPECT_GE(b.lo.x, -slack) << b.name << " is cut off on the left";
        EXPECT_GE(b.lo.y, -slack) << b.name << " is cut off at the bottom";
        EXPECT_LE(b.hi.x, static_cast<float>(shape.w) + slack) << b.name << " is cut off on the right";
        EXPECT_LE(b.hi.y, static_cast<float>(shape.h) + slack) << b.name << " is cut off at the top";
        // The pixel height is turned into points first: 44 points are 66 pixels at density 1.5 and
        // 132 at 3. The 0.01 covers float rounding.
        EXPECT_GE((b.hi.y - b.lo.y) / shape.density, 44.0f - 0.01f) << b.name << " is lower than 44 points";
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const ShownButton& o = buttons[j];
            // Rectangles overlap when they do so on both axes by more than the slack. Buttons that
            // merely touch are fine: with one ending at 100 and the next starting there, 100 <
            // 99.5 is false.
            const bool overlap = b.lo.x < o.hi.x - slack && o.lo.x < b.hi.x - slack && b.lo.y < o.hi.y - slack &&
                                 o.lo.y < b.hi.y - slack;
            EXPECT_FALSE(overlap) << b.name << " overlaps " << o.name;
        }
    }
}

// Clicks buttons by name, as a scripted run does.
struct NamedClicks : InputSource {
    std::vector<std::string> next;
    void Poll(long, std::vector<InputEvent>& out) override {
        for (auto& name : next) {
            InputEvent e;
            e.kind = InputEvent::Click;
            e.key = name;
            out.push_back(e);
        }
        // The names are handed over once; without this the same button would be clicked again on
        // each poll.
        next.clear();
    }
};

// Seed and clock are fixed so that a layout failure can be repeated. An empty autoplay leaves the
// game without the bot, waiting in its menu.
Options ShapeOptions(const PhoneShape& shape, const fs::path& data, const std::string& autoplay) {
    Options o;
    o.headless = true;
    o.seed = 4;
    o.width = shape.w;
    o.height = shape.h;
    o.dataDir = data.string();
    o.autoplay = autoplay;
    o.now = 1798106400;  // 2026-12-24T10:00:00Z: a daily reward is due
    return o;
}

TEST(ScreenShapeTest, MenuHudAndResultButtonsFitEveryPhoneAndTablet) {
    for (size_t shapeIndex = 0; shapeIndex < std::size(kPhoneShapes); ++shapeIndex) {
        const PhoneShape& shape = kPhoneShapes[shapeIndex];
        SCOPED_TRACE(::testing::Message() << shape.w << "x" << shape.h << " at " << shape.density << "x");
        testing::TempDir dir;
        // Both games of a shape use this folder, so the second one finds the progress the first
        // one made and starts as a returning player's game. The inner blocks end the first game
        // before the second opens the same data.
        const fs::path data = dir.Path() / "data";
        testing::PinAuthoredVariant(data);
        int seen = 0;
        std::string error;
        {
            // A level played to its win screen by the bot: the HUD under way, then the result.
            Game game;
            ASSERT_EQ(game.Init(ShapeOptions(shape, data, "win"), error), kExitOk) << error;
            // Frame numbers are counted from the start, and the counter runs on between the two:
            // 300 frames are 5 seconds of play, then 700 more lead to the result.
            const std::pair<int, const char*> moments[] = {{300, "level"}, {1000, "result"}};
            long frame = 0;
            for (const auto& [at, name] : moments) {
                for (; frame < at; ++frame) game.Frame(1 / 60.f);
                ExpectButtonsFit(game.GetScene(), shape, name, seen);
            }
        }
        {
            // The returning player's menu, and the menu's own screens opened from it.
            Game game;
            ASSERT_EQ(game.Init(ShapeOptions(shape, data, ""), error), kExitOk) << error;
            NamedClicks clicks;
            game.GetScene().input.SetSource(&clicks);
            auto frames = [&](int n) {
                for (int i = 0; i < n; ++i) game.Frame(1 / 60.f);
            };
            frames(10);
            ExpectButtonsFit(game.GetScene(), shape, "menu", seen);
            // One menu screen a shape keeps the run short; over the shapes each screen is opened twice.
            const char* const screens[] = {"ShopButton", "FortuneButton", "ChestButton", "DailyButton"};
            const std::string button = screens[shapeIndex % std::size(screens)];
            Vector2 at;
            // Only the button's presence matters here; the click itself goes by name. Without this
            // check, a click that found nothing would leave the menu on screen and measure it a
            // second time.
            ASSERT_TRUE(UISystem::ButtonCentre(game.GetScene(), button, at)) << button;
            clicks.next = {button};
            // Gives the opened screen 90 frames, one and a half seconds, to come up before it is
            // measured.
            frames(90);
            ExpectButtonsFit(game.GetScene(), shape, button, seen);
        }
        EXPECT_GT(seen, 0) << "no button was on screen to check";
    }
}

// Losing the focus holds the game: no frame runs, the sound waits; coming back resumes both, and a
// sound pause that was there before (an advert on screen) stays.
TEST(AppPauseTest, BackgroundHoldsFramesAndSoundAndReturnResumes) {
    AudioService audio;
    AppPause pause;
    EXPECT_FALSE(pause.Hold(false, &audio));
    EXPECT_TRUE(pause.Hold(true, &audio));
    EXPECT_TRUE(audio.Paused());
    // The second call finds the sound paused by the first one. It must not take that for someone
    // else's pause, or the sound would stay silent on return.
    EXPECT_TRUE(pause.Hold(true, &audio)) << "held for as long as the app is away";
    EXPECT_FALSE(pause.Hold(false, &audio));
    EXPECT_FALSE(audio.Paused());

    audio.SetPaused(true);  // an advert holds the sound
    EXPECT_TRUE(pause.Hold(true, &audio));
    EXPECT_FALSE(pause.Hold(false, &audio));
    EXPECT_TRUE(audio.Paused()) << "the advert's pause outlives the app's";
    // The answer about holding frames does not depend on the sound, so a null service must work
    // both going away and coming back.
    EXPECT_TRUE(pause.Hold(true, nullptr)) << "no sound service is no fault";
    EXPECT_FALSE(pause.Hold(false, nullptr));
}

TEST(SdlInputTest, FocusAndMinimiseSendTheAppToTheBackgroundAndBack) {
    const Vector2 size(540, 960);
    auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // The steps run on one input and build on each other. The size change after minimising shows
    // this: it says nothing about focus, so the app has to stay in the background until it is
    // restored.
    const struct {
        SDL_Event event;
        bool background;
    } steps[] = {
        {window(SDL_WINDOWEVENT_FOCUS_LOST), true},    {window(SDL_WINDOWEVENT_FOCUS_GAINED), false},
        {window(SDL_WINDOWEVENT_MINIMIZED), true},     {window(SDL_WINDOWEVENT_SIZE_CHANGED), true},
        {window(SDL_WINDOWEVENT_RESTORED), false},     {app(SDL_APP_WILLENTERBACKGROUND), true},
        {app(SDL_APP_DIDENTERFOREGROUND), false},      {window(SDL_WINDOWEVENT_HIDDEN), true},
        {window(SDL_WINDOWEVENT_SHOWN), false},
    };
    SdlInput input;
    EXPECT_FALSE(input.InBackground());
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        input.Translate(steps[i].event, size, size);
        EXPECT_EQ(input.InBackground(), steps[i].background);
    }
    // None of the steps above may leave a touch or a quit request behind, or coming back to the
    // game could press a button or close it.
    std::vector<InputEvent> got;
    input.Poll(1, got);
    EXPECT_TRUE(got.empty()) << "window events are no finger events";
    EXPECT_FALSE(input.QuitRequested());
    input.Translate(app(SDL_APP_TERMINATING), size, size);
    EXPECT_TRUE(input.QuitRequested()) << "a phone ending the app ends the game";
}

}  // namespace
}  // namespace tf
