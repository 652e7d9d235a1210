// What a phone does around the game, played headless through input scripts: the back button closes
// the open screen of the menu as its close button does and leaves the game from the main menu; the
// app losing its focus holds the game, frames and sound alike, and on return it goes on where it
// was, so a run with a gap ends as the same run without it, only later.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Record.h"
#include "app/SdlInput.h"
#include "platform/audio/AudioService.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "support/AuthoredVariant.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunGameBinary;
using testing::TempDir;

std::map<std::string, std::string> DataFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    return files;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
}

// A headless menu run from a pinned store in `dir`, on a fixed clock, driven by `script`.
Options MenuRun(const TempDir& dir, const fs::path& script) {
    Options o;
    o.headless = true;
    o.seed = 3;
    o.now = 1798106400;  // 2026-12-24T10:00:00Z
    o.dataDir = (dir.Path() / "data").string();
    o.inputFile = script.string();
    return o;
}

bool Shown(Game& game, const char* name) {
    GameObject* g = game.GetScene().FindByName(name);
    return g && g->activeInHierarchy();
}

// The log without the lines of the app's own pause, which only a run with a gap has.
std::string WithoutPauseLines(const std::string& log) {
    std::istringstream in(log);
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("App - paused") == std::string::npos && line.find("App - resumed") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST(PhoneScriptTest, BackAndFocusLinesReadAndBadOnesAreRefused) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("5 back\n7 focus lost\n7 focus gained\n9 focus lost # a call\n", "s", error)) << error;
    std::vector<InputEvent> events;
    script.Poll(5, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Key);
    EXPECT_EQ(events[0].key, kBackKey);
    EXPECT_EQ(script.FocusAt(7), (std::vector<bool>{false, true})) << "in the script's order";
    EXPECT_EQ(script.FocusAt(9), (std::vector<bool>{false}));
    EXPECT_TRUE(script.FocusAt(8).empty());
    EXPECT_EQ(script.EventCount(), 1u) << "focus lines are no finger events";
    // A recorded back reads back as the same line.
    EXPECT_EQ(FormatInputEvent(5, events[0]), "5 back");

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"3 back now", "\"back\" takes nothing more"},
        {"3 focus", "\"focus\" takes \"lost\" or \"gained\""},
        {"3 focus away", "\"focus\" takes \"lost\" or \"gained\""},
        {"3 focus lost gained", "\"focus\" takes \"lost\" or \"gained\""},
        {"3 pause", "unknown event \"pause\" (down, move, up, rdown, key, click, back, focus, dt, size)"},
    };
    for (const auto& b : bad) {
        InputScript s;
        std::string why;
        EXPECT_FALSE(s.Parse(b.text, "s", why)) << b.text;
        EXPECT_EQ(why, std::string("s:1: ") + b.says) << b.text;
    }
}

// The back button on every screen of the menu, then on the menu itself.
TEST(PhoneBackTest, BackClosesTheOpenScreenAndLeavesFromTheMainMenu) {
    TempDir dir;
    testing::PinAuthoredVariant(dir.Path() / "data");
    const fs::path script = dir.Path() / "back.tfinput";
    Write(script,
          "10 click ShopButton\n12 back\n"
          "20 click ChestButton\n22 back\n"
          "30 click DailyButton\n32 back\n"
          "40 click SettingsButton\n42 back\n"
          "50 click FortuneButton\n52 back\n"
          "60 back\n");
    const Options o = MenuRun(dir, script);
    Game game;
    std::string error;
    ASSERT_EQ(game.Init(o, error), kExitOk) << error;
    auto shown = [&](const char* name) { return Shown(game, name); };
    const struct {
        long open, back;
        const char* screen;
    } screens[] = {{10, 12, "CanvasShop"},
                   {20, 22, "CanvasChestRoom"},
                   {30, 32, "CanvasDaily"},
                   {40, 42, "CanvasSettings"},
                   {50, 52, "CanvasFortune"}};
    for (const auto& s : screens) {
        while (game.FrameCount() < s.open) game.Frame(1 / 60.f);
        EXPECT_TRUE(shown(s.screen)) << s.screen << " opened";
        EXPECT_FALSE(shown("CanvasMenu")) << s.screen;
        while (game.FrameCount() < s.back) game.Frame(1 / 60.f);
        EXPECT_FALSE(shown(s.screen)) << s.screen << " closed by back";
        EXPECT_TRUE(shown("CanvasMenu")) << "back on the menu from " << s.screen;
        EXPECT_FALSE(game.QuitRequested()) << s.screen;
    }
    while (game.FrameCount() < 59) game.Frame(1 / 60.f);
    EXPECT_FALSE(game.QuitRequested());
    game.Frame(1 / 60.f);
    EXPECT_TRUE(game.QuitRequested()) << "back on the main menu leaves the game";
}

// The wheel's way out is locked while it turns; so is the back button's.
TEST(PhoneBackTest, BackWaitsWhileTheWheelTurns) {
    TempDir dir;
    testing::PinAuthoredVariant(dir.Path() / "data");
    const fs::path script = dir.Path() / "wheel.tfinput";
    Write(script, "10 click FortuneButton\n140 click WheelSpin\n142 back\n1500 back\n");
    const Options o = MenuRun(dir, script);
    Game game;
    std::string error;
    ASSERT_EQ(game.Init(o, error), kExitOk) << error;
    auto shown = [&](const char* name) { return Shown(game, name); };
    auto closeOffered = [&] {
        GameObject* close = game.GetScene().FindByName("WheelClose");
        Button* b = close ? close->GetComponent<Button>() : nullptr;
        return b && b->interactable;
    };
    while (game.FrameCount() < 141) game.Frame(1 / 60.f);
    ASSERT_FALSE(closeOffered()) << "the wheel turns";
    game.Frame(1 / 60.f);
    EXPECT_TRUE(shown("CanvasFortune")) << "still on the wheel";
    EXPECT_FALSE(shown("CanvasMenu"));
    EXPECT_FALSE(game.QuitRequested());
    while (game.FrameCount() < 1499) game.Frame(1 / 60.f);
    ASSERT_TRUE(closeOffered()) << "the wheel has stopped";
    game.Frame(1 / 60.f);
    EXPECT_FALSE(shown("CanvasFortune")) << "back closes it once it has stopped";
    EXPECT_TRUE(shown("CanvasMenu"));
    EXPECT_FALSE(game.QuitRequested());
}

// The command line: back on the menu ends the run there, and a recording of it replays the same.
TEST(PhoneBackTest, BackOnTheMenuEndsTheRunAndIsRecorded) {
    TempDir dir;
    const fs::path script = dir.Path() / "leave.tfinput";
    const fs::path recording = dir.Path() / "leave.rec";
    Write(script, "40 back\n");
    const auto r = RunGameBinary({"--headless", "--frames", "3000", "--seed", "2", "--content", testing::ContentDir(),
                                  "--data-dir", (dir.Path() / "a").string(), "--log", (dir.Path() / "a.log").string(),
                                  "--input", script.string(), "--record", recording.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(ReadFile(dir.Path() / "a.log").find("[info] UIManager - back on the main menu: leaving the game"),
              std::string::npos);
    const std::string recorded = ReadFile(recording);
    EXPECT_NE(recorded.find("\n40 back\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("# frames: 40"), std::string::npos) << recorded;
}

// A recording's lines from `from` on, moved `by` frames later, with a gap of lost focus in between.
std::string WithGap(const std::string& recording, long from, long by) {
    std::istringstream in(recording);
    std::string out, line;
    bool inserted = false;
    while (std::getline(in, line)) {
        if (line.rfind("# frames: ", 0) == 0) {
            out += "# frames: " + std::to_string(std::stol(line.substr(10)) + by) + "\n";
            continue;
        }
        const size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) {
            out += line + "\n";
            continue;
        }
        long frame = std::stol(line.substr(0, space));
        if (frame >= from && !inserted) {
            out += std::to_string(from) + " focus lost\n" + std::to_string(from + by) + " focus gained\n";
            inserted = true;
        }
        if (frame >= from) frame += by;
        out += std::to_string(frame) + line.substr(space) + "\n";
    }
    return out;
}

// A level with its focus lost for 300 frames ends where the same level ends without the gap: the
// same log, the same store, 300 frames later; nothing runs and nothing sounds in the gap.
TEST(PhoneFocusTest, AGapOfLostFocusShiftsTheRunAndChangesNothingElse) {
    TempDir dir;
    const std::string content = testing::ContentDir();
    const fs::path plain = dir.Path() / "plain.rec";
    const auto bot = RunGameBinary({"--headless", "--frames", "1500", "--autoplay", "win", "--seed", "5", "--content",
                                    content, "--data-dir", (dir.Path() / "bot").string(), "--record", plain.string()});
    ASSERT_EQ(bot.code, 0) << bot.output;
    const long from = 400, gap = 300;
    const fs::path gapped = dir.Path() / "gapped.rec";
    Write(gapped, WithGap(ReadFile(plain), from, gap));
    ASSERT_NE(ReadFile(gapped).find("400 focus lost\n700 focus gained\n"), std::string::npos);

    const auto a = RunGameBinary({"--headless", "--input", plain.string(), "--content", content, "--data-dir",
                                  (dir.Path() / "a").string(), "--log", (dir.Path() / "a.log").string()});
    ASSERT_EQ(a.code, 0) << a.output;
    const auto b = RunGameBinary({"--headless", "--input", gapped.string(), "--content", content, "--data-dir",
                                  (dir.Path() / "b").string(), "--log", (dir.Path() / "b.log").string()});
    ASSERT_EQ(b.code, 0) << b.output;
    const std::string logA = ReadFile(dir.Path() / "a.log"), logB = ReadFile(dir.Path() / "b.log");
    ASSERT_NE(logA.find("GameManager - LevelStarted"), std::string::npos);
    EXPECT_NE(logB.find("[info] App - paused"), std::string::npos);
    EXPECT_NE(logB.find("[info] App - resumed"), std::string::npos);
    EXPECT_EQ(WithoutPauseLines(logB), logA);
    EXPECT_TRUE(DataFiles(dir.Path() / "a") == DataFiles(dir.Path() / "b")) << "the stores differ";

    // In the gap itself: no frame of the game, no sound, the speaker paused; then on from there.
    Options o;
    o.headless = true;
    o.contentDir = content;
    o.dataDir = (dir.Path() / "c").string();
    o.inputFile = gapped.string();
    Game game;
    std::string error;
    ASSERT_EQ(game.Init(o, error), kExitOk) << error;
    while (game.FrameCount() < from - 1) game.Frame(1 / 60.f);
    const long sceneFrame = game.GetScene().time.frameCount;
    const double gameTime = game.GetScene().time.time;
    const size_t heard = AudioService::Current()->Played().size();
    ASSERT_FALSE(AudioService::Current()->Paused());
    for (long i = from; i < from + gap; ++i) {
        game.Frame(1 / 60.f);
        ASSERT_EQ(game.GetScene().time.frameCount, sceneFrame) << "frame " << i;
        ASSERT_TRUE(AudioService::Current()->Paused()) << "frame " << i;
    }
    EXPECT_EQ(game.GetScene().time.time, gameTime);
    EXPECT_EQ(AudioService::Current()->Played().size(), heard) << "nothing was played in the gap";
    game.Frame(1 / 60.f);
    EXPECT_EQ(game.GetScene().time.frameCount, sceneFrame + 1) << "the first frame back is the next one";
    EXPECT_FALSE(AudioService::Current()->Paused());
}

// A window that loses its focus mid-run: the recording holds the loss and the return, and replays
// to the same log and store.
TEST(PhoneFocusTest, AWindowsLostFocusIsRecordedAndReplays) {
    TempDir dir;
    const fs::path recording = dir.Path() / "window.rec";
    {
        Options options;
        options.headless = true;
        options.contentDir = testing::ContentDir();
        options.dataDir = (dir.Path() / "played").string();
        options.logFile = (dir.Path() / "played.log").string();
        options.recordFile = recording.string();
        SdlInput sdl;
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(options, error), kExitOk) << error;
        game.GetScene().input.SetSource(&sdl);
        const Vector2 window{540, 960};
        auto windowEvent = [&](Uint8 what) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            sdl.Translate(e, window, window);
        };
        auto tap = [&](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 270;
            e.button.y = 600;
            sdl.Translate(e, window, window);
        };
        // As the window's loop runs: a held turn is no frame.
        auto turn = [&](float dt) {
            if (game.Hold(sdl.InBackground())) return;
            game.Frame(dt);
        };
        for (int i = 0; i < 700; ++i) {
            if (i == 20) tap(SDL_MOUSEBUTTONDOWN);
            if (i == 400) tap(SDL_MOUSEBUTTONUP);
            if (i == 300) windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            if (i == 340) windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            turn(1 / 60.f);
        }
    }
    const std::string script = ReadFile(recording);
    EXPECT_NE(script.find("\n" + std::to_string(301) + " focus lost\n" + std::to_string(301) + " focus gained\n"),
              std::string::npos)
        << script;
    const auto replay = RunGameBinary({"--headless", "--input", recording.string(), "--content", testing::ContentDir(),
                                       "--data-dir", (dir.Path() / "replayed").string(), "--log",
                                       (dir.Path() / "replayed.log").string()});
    ASSERT_EQ(replay.code, 0) << replay.output;
    EXPECT_EQ(ReadFile(dir.Path() / "replayed.log"), ReadFile(dir.Path() / "played.log"));
    EXPECT_TRUE(DataFiles(dir.Path() / "played") == DataFiles(dir.Path() / "replayed")) << "the stores differ";
}

}  // namespace
}  // namespace tf
