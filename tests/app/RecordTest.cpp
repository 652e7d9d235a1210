// Recorded runs: what a run receives, written with --record, played back with --input to the same
// log and the same store, byte for byte, whether the run came from a window or from the bot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Record.h"
#include "app/SdlInput.h"
#include "platform/scene/Scene.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunGameBinary;
using testing::TempDir;

// Every file a run leaves in its data folder, by name, with its bytes.
std::map<std::string, std::string> DataFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // Keys are paths relative to `dir`, so the folders of two runs compare equal when their files
    // match in name and bytes. Only regular files enter the map, so an empty subfolder present in
    // one run alone goes unnoticed.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    return files;
}

// Motion and button events keep their position in different members of the SDL_Event union, so the
// type decides which one is filled. Positions are window points, not drawable pixels.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the whole points of
// `Mouse`. The fixed finger id makes the down, the motions and the up one and the same finger.
SDL_Event Touch(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A window's run as SDL hands it over: a HiDPI window (points are 2/3 of a pixel), frames of uneven
// length, a resize half-way, a tap, a mouse drag steering in circles, then a touch drag.
void PlayLikeAWindow(Game& game, SdlInput& sdl, long frames) {
    Scene& scene = game.GetScene();
    scene.input.SetSource(&sdl);
    // The seven lengths repeat and add up to 0.2182 s, so 1500 frames last about 46.7 s of game
    // time; the 0.1 stands for a hitch.
    const float frameTimes[] = {0.0167f, 0.0211f, 0.0133f, 0.0342f, 0.0158f, 0.0171f, 0.1f};
    Vector2 window{360, 640}, drawable{540, 960};
    for (long i = 0; i < frames; ++i) {
        // With 1500 frames this happens at 750, after the last finger is up at 700, so no drag
        // spans the resize. Both sizes keep the ratio of 1.5 pixels to a point.
        if (i == frames / 2) window = {400, 640}, drawable = {600, 960};
        // At 0.05 radians a frame, a full circle takes about 126 frames. In the first window the
        // mouse circles (180, 384) with a radius of 90 points.
        const float angle = static_cast<float>(i) * 0.05f;
        const int cx = static_cast<int>(window.x / 2 + 90 * std::cos(angle));
        const int cy = static_cast<int>(window.y * 0.6f + 90 * std::sin(angle));
        if (i == 20) sdl.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 180, 400), window, drawable);
        if (i == 24) sdl.Translate(Mouse(SDL_MOUSEBUTTONUP, 180, 400), window, drawable);
        if (i == 60) sdl.Translate(Mouse(SDL_MOUSEBUTTONDOWN, cx, cy), window, drawable);
        // Every third frame gets no motion, so the drag also has frames in which the finger is
        // down but nothing new arrives.
        if (i > 60 && i < 400 && i % 3 != 0) sdl.Translate(Mouse(SDL_MOUSEMOTION, cx, cy), window, drawable);
        if (i == 400) sdl.Translate(Mouse(SDL_MOUSEBUTTONUP, cx, cy), window, drawable);
        if (i == 420) sdl.Translate(Touch(SDL_FINGERDOWN, 0.5f, 0.5f), window, drawable);
        if (i > 420 && i < 700)
            sdl.Translate(Touch(SDL_FINGERMOTION, 0.5f + 0.2f * std::cos(angle), 0.45f + 0.2f * std::sin(angle)), window,
                          drawable);
        if (i == 700) sdl.Translate(Touch(SDL_FINGERUP, 0.5f, 0.5f), window, drawable);
        // Set before the frame runs, so that the frame after a resize already sees the new size.
        scene.input.screenSize = drawable;
        game.Frame(frameTimes[i % 7]);
    }
}

TEST(RecordTest, AWindowedRunReplaysHeadlessToTheSameLogAndStore) {
    TempDir dir;
    const fs::path recording = dir.Path() / "run.tfinput";
    {
        // The enclosing block destroys the game before the recording, log and store it wrote are
        // read below.
        Options options;
        options.headless = true;
        options.contentDir = testing::ContentDir();
        options.dataDir = (dir.Path() / "played").string();
        options.logFile = (dir.Path() / "played.log").string();
        options.recordFile = recording.string();
        // Declared before the game so that it is destroyed after it: the scene's input is handed a
        // pointer to it.
        SdlInput sdl;
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(options, error), kExitOk) << error;
        PlayLikeAWindow(game, sdl, 1500);
    }
    const std::string script = ReadFile(recording);
    // Nothing was fixed by hand: the recording chose the seed and the clock and wrote them down.
    EXPECT_NE(script.find("# seed: "), std::string::npos) << script.substr(0, 400);
    EXPECT_NE(script.find("# now: "), std::string::npos);
    EXPECT_NE(script.find("# content: " + ContentChecksum(testing::ContentDir())), std::string::npos);
    EXPECT_NE(script.find("# frames: 1500"), std::string::npos);

    // No seed, clock or frame count is passed here, so the replay can match only if it takes them
    // from the recording.
    const auto replay = RunGameBinary({"--headless", "--input", recording.string(), "--content", testing::ContentDir(),
                                       "--data-dir", (dir.Path() / "replayed").string(), "--log",
                                       (dir.Path() / "replayed.log").string()});
    ASSERT_EQ(replay.code, 0) << replay.output;
    const std::string played = ReadFile(dir.Path() / "played.log");
    // Without this, two logs that never got past the menu could match and prove little.
    ASSERT_NE(played.find("GameManager - LevelStarted"), std::string::npos) << "the run never reached a level";
    EXPECT_EQ(ReadFile(dir.Path() / "replayed.log"), played);
    const auto before = DataFiles(dir.Path() / "played");
    // Two empty folders would compare equal too, so the store has to be there first.
    ASSERT_TRUE(before.count("progress.sqlite3"));
    EXPECT_TRUE(before == DataFiles(dir.Path() / "replayed")) << "the stores differ";
}

TEST(RecordTest, ABotRunReplaysThroughLevelsToTheSameLogAndStore) {
    TempDir dir;
    const std::string recording = (dir.Path() / "bot.tfinput").string();
    const std::string content = testing::ContentDir();
    const auto played = RunGameBinary({"--headless", "--frames", "4000", "--autoplay", "win", "--seed", "5", "--content",
                                       content, "--data-dir", (dir.Path() / "a").string(), "--log",
                                       (dir.Path() / "a.log").string(), "--record", recording});
    ASSERT_EQ(played.code, 0) << played.output;
    // The replay runs without --autoplay: whatever the bot did must come from the recording alone.
    const auto replayed = RunGameBinary({"--headless", "--input", recording, "--content", content, "--data-dir",
                                         (dir.Path() / "b").string(), "--log", (dir.Path() / "b.log").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    const std::string log = ReadFile(dir.Path() / "a.log");
    EXPECT_NE(log.find("GameManager - LevelStarted"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.Path() / "b.log"), log);
    EXPECT_TRUE(DataFiles(dir.Path() / "a") == DataFiles(dir.Path() / "b")) << "the stores differ";
}

TEST(RecordTest, ARecordingOfOtherContentWarnsAndStillPlays) {
    TempDir dir;
    const fs::path recording = dir.Path() / "old.tfinput";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game opens it.
    std::ofstream(recording) << "# seed: 3\n# content: 0123456789abcdef\n# frames: 30\n10 down 270 480\n12 up 270 480\n";
    const auto r = RunGameBinary({"--headless", "--input", recording.string(), "--content", testing::ContentDir(),
                                  "--data-dir", (dir.Path() / "d").string()});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("recorded with other content (checksum 0123456789abcdef"), std::string::npos) << r.output;
}

TEST(RecordTest, RecordingLinesReadBackAsTheyWereWritten) {
    InputScript script;
    std::string error;
    // Neither coordinate is exact in binary, so a format with too few digits would read back as a
    // different float.
    InputEvent down{InputEvent::Down, {123.456789f, 0.1f}, ""};
    InputEvent click{InputEvent::Click, {0, 0}, "ShopClose"};
    const std::string text = "# seed: 42\n# now: 2026-12-24T01:00:00\n1 dt 0.0211\n1 size 600 960\n5 dt 0.1\n" +
                             FormatInputEvent(3, down) + "\n" + FormatInputEvent(4, click) + "\n";
    ASSERT_TRUE(script.Parse(text, "t", error)) << error;
    EXPECT_EQ(script.Header().at("seed"), "42");
    EXPECT_EQ(script.Header().at("now"), "2026-12-24T01:00:00");
    EXPECT_FLOAT_EQ(script.FrameTime(1, 0.5f), 0.0211f);
    // A dt line holds until the next one: frame 4 still runs at the 0.0211 set on frame 1, and
    // frame 9 at the 0.1 set on frame 5. The 0.5 passed in would show up if no dt applied.
    EXPECT_FLOAT_EQ(script.FrameTime(4, 0.5f), 0.0211f);
    EXPECT_FLOAT_EQ(script.FrameTime(9, 0.5f), 0.1f);
    Vector2 size;
    EXPECT_TRUE(script.ScreenSizeAt(1, size));
    EXPECT_EQ(size.x, 600.0f);
    // A size, unlike a dt, is reported only on the frame of its own line.
    EXPECT_FALSE(script.ScreenSizeAt(2, size));
    std::vector<InputEvent> at3, at4;
    script.Poll(3, at3);
    script.Poll(4, at4);
    ASSERT_EQ(at3.size(), 1u);
    // EXPECT_EQ and not EXPECT_FLOAT_EQ, which would let a difference of a few last bits pass.
    EXPECT_EQ(at3[0].position.x, down.position.x);  // every bit of the float survives
    EXPECT_EQ(at3[0].position.y, down.position.y);
    ASSERT_EQ(at4.size(), 1u);
    EXPECT_EQ(at4[0].key, "ShopClose");

    // Refused are a frame time of zero, one as long as 2, one that is no number, a zero width, a
    // missing height and a missing value.
    for (const char* bad : {"1 dt 0", "1 dt 2", "1 dt x", "1 size 0 960", "1 size 540", "1 dt"}) {
        InputScript s;
        EXPECT_FALSE(s.Parse(bad, "t", error)) << bad;
    }
}

}  // namespace
}  // namespace tf
