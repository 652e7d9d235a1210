#include "app/Game.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/AppPause.h"
#include "app/AutoPlay.h"
#include "app/Balance.h"
#include "app/Check.h"
#include "app/GameComponents.h"
#include "app/InputScript.h"
#include "app/Record.h"
#include "app/Report.h"
#include "app/SanitizedBuild.h"
#include "app/WindowModule.h"
#include "core/DevSwitch.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioService.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdLocalProvider.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/time/WallClock.h"
#include "platform/ui/UISystem.h"
#include "presentation/UIManager.h"

#ifndef TILEFALL_DEFAULT_CONTENT
#define TILEFALL_DEFAULT_CONTENT "content"
#endif

namespace tf {

namespace fs = std::filesystem;

// A sanitized build must see every allocation freed, so it leaks nothing on purpose.
bool QuickExitBuild() { return !kSanitizedBuild; }

Game::Game() : pause(std::make_unique<AppPause>()) {}

Game::~Game() {
    if (recorder) recorder->Finish(FrameCount());
    // The scene goes first: its teardown may still write progress.
    UIManager::leaveGame = nullptr;
    if (scene) scene->input.SetSource(nullptr);
    scene.reset();
    recorder.reset();
    if (AudioService::Current() == audio.get()) AudioService::Install(nullptr);
    AdProvider::Install(nullptr);
    Prefs::Attach(nullptr);
    store.reset();
    // Nothing is written or closed in freeing the documents, and a process about to end gives
    // their memory back at once: freeing them one by one only delays the exit.
    if (leaveAssetsToExit && !kSanitizedBuild)
        (void)assets.release();
    else
        assets.reset();
    if (fileSink) Log::RemoveSink(fileSink);
    if (stderrSink) Log::RemoveSink(stderrSink);
}

std::string Game::DefaultContentDir() {
    if (const char* env = std::getenv("TILEFALL_CONTENT"); env && *env) return env;
    return TILEFALL_DEFAULT_CONTENT;
}

int Game::Init(const Options& opts, std::string& error) {
    options = opts;
    stderrSink = std::make_shared<StderrSink>(!options.headless);
    Log::AddSink(stderrSink);
    if (!options.logFile.empty()) {
        fileSink = std::make_shared<FileSink>(options.logFile);
        if (!fileSink->IsOpen()) {
            error = fileSink->Error();
            return kExitBadArguments;
        }
        Log::AddSink(fileSink);
    }
    fs::path content = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    // A script may be a recording: how that run was started (seed, clock, developer inputs) is how
    // this one starts, unless the command line says otherwise.
    std::unique_ptr<InputScript> loadedScript;
    if (!options.inputFile.empty()) {
        loadedScript = std::make_unique<InputScript>();
        if (!loadedScript->Load(options.inputFile, error)) return kExitBadArguments;
        if (!ApplyRecordingHeader(*loadedScript, content, error)) return kExitBadArguments;
    }
    if (!options.recordFile.empty()) {
        // A recording must replay alone: an unfixed seed or clock is fixed here and written down.
        if (!options.seed) options.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
        if (!options.now) options.now = WallClock::Now();
        recorder = std::make_unique<InputRecorder>();
        if (!recorder->Open(options.recordFile, error)) return kExitBadArguments;
        recorder->WriteHeader("seed", std::to_string(*options.seed));
        recorder->WriteHeader("now", WallClock::Format(*options.now));
        recorder->WriteHeader("dev", options.dev ? "1" : "0");
        recorder->WriteHeader("content", ContentChecksum(content));
    }
    if (options.seed) RandomSeeds::SetFixedSeed(*options.seed);
    SetDeveloperInputs(options.dev);
    if (options.now) WallClock::Fix(*options.now);
    else WallClock::Release();
    RegisterGameComponents();

    // Content: everything is read and checked before anything runs, unless the data folder records
    // that a full check passed on these very files with this very program.
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    assets = std::make_unique<Assets>();
    LoadErrors errors;
    ContentStart contentStart;
    LoadContentForGame(assets, content, dataDir, errors, contentStart);
    contentChecked = contentStart.checked;
    fs::path sceneFile = content / "scene.json";
    if (!errors.Empty()) {
        error = "content error:\n" + errors.Joined();
        return kExitContent;
    }

    // Progress: a store that cannot be opened stops the game before anything is lost.
    std::string storeError;
    store = KeyValueStore::Open(dataDir, &storeError);
    if (!store) {
        error = "progress store error: " + storeError;
        return kExitStore;
    }
    Prefs::Attach(store.get());
    // The folder exists now. A record not written costs the next start a full check, nothing more.
    // A run that records or replays its input writes none: its data folder is part of what it
    // reproduces, whichever program (the game, a test) plays it.
    if (contentStart.record && options.recordFile.empty() && options.inputFile.empty())
        WriteCheckRecord(dataDir, *contentStart.record);

    scene = std::make_unique<Scene>();
    scene->input.screenSize = {static_cast<float>(options.width), static_cast<float>(options.height)};
    Scene* s = scene.get();
    scene->input.resolveClick = [s](const std::string& name, Vector2& centre) {
        if (UISystem::ButtonCentre(*s, name, centre)) return true;
        // A script that clicks a misspelt or absent button must not fail silently.
        Log::Warning("Input: click \"" + name + "\" at frame " + std::to_string(s->time.frameCount) +
                     ": no button of that name is on screen; the click is ignored");
        return false;
    };
    if (loadedScript) {
        script = loadedScript.get();
        finger = std::move(loadedScript);
    } else if (!options.autoplay.empty()) {
        finger = std::make_unique<AutoPlay>(*scene, options.autoplay == "win");
    }
    if (finger) scene->input.SetSource(finger.get());
    // Adverts: the local stand-in for the mediation SDK, scripted by --ads.
    AdScript adScript;
    if (!options.adsFile.empty() && !adScript.LoadFile(options.adsFile, error)) return kExitBadArguments;
    AdProvider::Install(std::make_shared<AdLocalProvider>(std::move(adScript)));
    // Sound: no device yet; a window run opens one, a headless run records what it would play.
    audio = std::make_shared<AudioService>();
    AudioService::Install(audio);
    UIManager::leaveGame = [this] { quitRequested = true; };
    // The scene's Awake and OnEnable set up keys from what is stored (on a first start the item
    // slots, every one a write): one commit for them all. Nothing played is among them, and a start
    // killed before the commit makes the same writes again on the next one.
    KeyValueStore::Batch startWrites(store.get());
    if (!Instantiate(*scene, *assets->FindTemplate("Scene"))) {
        error = "content error: " + sceneFile.string() + ": the scene could not be built";
        return kExitContent;
    }
    return kExitOk;
}

bool Game::ApplyRecordingHeader(const InputScript& recording, const fs::path& content, std::string& error) {
    const auto& header = recording.Header();
    const std::string& file = options.inputFile;
    auto warn = [&](const std::string& what) { Log::Warning("Input: " + file + ": " + what); };
    if (auto it = header.find("seed"); it != header.end()) {
        uint64_t seed = 0;
        if (!ParseSeed(it->second, seed))
            return error = file + ": header 'seed': not a seed: \"" + it->second + "\"", false;
        if (!options.seed)
            options.seed = seed;
        else if (*options.seed != seed)
            warn("recorded with --seed " + it->second + "; --seed " + std::to_string(*options.seed) + " plays another run");
    }
    if (auto it = header.find("now"); it != header.end()) {
        auto now = WallClock::Parse(it->second);
        if (!now) return error = file + ": header 'now': not a UTC time: \"" + it->second + "\"", false;
        if (!options.now) options.now = *now;
        else if (*options.now != *now) warn("recorded with --now " + it->second + "; another clock plays another run");
    }
    if (auto it = header.find("dev"); it != header.end() && it->second == "1") options.dev = true;
    if (auto it = header.find("frames"); it != header.end()) {
        long n = 0;
        if (!ParseFrameCount(it->second, n))
            return error = file + ": header 'frames': not a frame count: \"" + it->second + "\"", false;
        scriptFrames = n;
    }
    // Other content is a warning, not a refusal: replaying a player's recording on the content of a
    // later build is how one learns whether a fix holds. The log says the replay may differ.
    if (auto it = header.find("content"); it != header.end()) {
        const std::string here = ContentChecksum(content);
        if (here != it->second)
            warn("recorded with other content (checksum " + it->second + ", this content " + here +
                 "); the replay may not reach the same end");
    }
    return true;
}

bool Game::Hold(bool background) {
    if (background != pause->Holding() && recorder) recorder->Focus(frames + 1, !background);
    return pause->Hold(background, AudioService::Current());
}

void Game::Frame(float dt) {
    const long next = frames + 1;
    if (script)
        for (bool gained : script->FocusAt(next)) Hold(!gained);
    frames = next;
    if (pause->Holding()) {
        ++heldFrames;
        return;
    }
    if (script) {
        script->SetHeldFrames(heldFrames);
        dt = script->FrameTime(next, dt);
        Vector2 size;
        if (script->ScreenSizeAt(next, size)) scene->input.screenSize = size;
    }
    if (recorder) {
        // Whatever drives the finger (set here or by the window) is wrapped on the first frame.
        if (scene->input.Source() != recorder.get()) {
            recorder->Wrap(scene->input.Source());
            scene->input.SetSource(recorder.get());
        }
        recorder->BeginFrame(next, dt, scene->input.screenSize);
    }
    scene->Frame(dt);
    // Without a device the sounds' time passes with the frames (a device keeps its own).
    if (audio) audio->Advance(dt);
}

int RunGame(const std::vector<std::string>& args, bool endsProcess) {
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::cerr << "tilefall: " << error << "\n" << UsageText();
        return kExitBadArguments;
    }
    if (options.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    if (!options.reportFiles.empty()) return RunReport(options.reportFiles, std::cout, std::cerr);
    if (options.check)
        return RunCheck(options.contentDir.empty() ? Game::DefaultContentDir() : options.contentDir, std::cout,
                        std::cerr);
    if (options.balance)
        return RunBalance(options.contentDir.empty() ? Game::DefaultContentDir() : options.contentDir, options.seeds,
                          std::cout, std::cerr);
    Game game;
    if (endsProcess) game.LeaveAssetsToExit();
    // A window is opened while the game loads (a headless run, pictures too, opens it after).
    std::optional<WindowAhead> ahead;
    if (!options.headless) ahead.emplace(options);
    int code = game.Init(options, error);
    if (code != kExitOk) {
        std::cerr << "tilefall: " << error << (error.empty() || error.back() == '\n' ? "" : "\n");
        return code;
    }
    // A recording runs as long as the run it recorded, unless --frames says otherwise.
    if (!options.frames && game.ScriptFrames()) options.frames = game.ScriptFrames();
    // The window, or an offscreen one for a headless picture.
    if (!options.headless || !options.screenshotFile.empty())
        return RunWindowedFromModule(game, options, ahead ? &*ahead : nullptr);
    long frames = options.frames.value_or(3600);
    for (long i = 0; i < frames && !game.QuitRequested(); ++i) game.Frame(options.dt);
    return kExitOk;
}

}  // namespace tf
