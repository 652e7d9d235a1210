#include "app/Game.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/AutoPlay.h"
#include "app/Balance.h"
#include "app/InputScript.h"
#include "app/Report.h"
#include "app/Window.h"
#include "core/GameComponents.h"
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
#include "platform/ui/Widgets.h"

#ifndef TILEFALL_DEFAULT_CONTENT
#define TILEFALL_DEFAULT_CONTENT "content"
#endif

namespace tf {

namespace fs = std::filesystem;

Game::Game() = default;

Game::~Game() {
    // The scene goes first: its teardown may still write progress.
    scene.reset();
    if (AudioService::Current() == audio.get()) AudioService::Install(nullptr);
    AdProvider::Install(nullptr);
    Prefs::Attach(nullptr);
    store.reset();
    assets.reset();
    if (fileSink) Log::RemoveSink(fileSink);
    if (stderrSink) Log::RemoveSink(stderrSink);
}

std::string Game::DefaultContentDir() {
    if (const char* env = std::getenv("TILEFALL_CONTENT"); env && *env) return env;
    return TILEFALL_DEFAULT_CONTENT;
}

long Game::FrameCount() const { return scene ? scene->time.frameCount : 0; }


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
    if (options.seed) RandomSeeds::SetFixedSeed(*options.seed);
    SetDeveloperInputs(options.dev);
    if (options.now) WallClock::Fix(*options.now);
    else WallClock::Release();
    RegisterGameComponents();

    // Content: everything is read and checked before anything runs.
    fs::path content = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    assets = std::make_unique<Assets>();
    LoadErrors errors;
    assets->Load(content, errors);
    fs::path configFile = content / "config" / "GameConfig.json";
    if (GameConfig* config = assets->LoadConfig<GameConfig>(configFile, errors)) {
        config->Validate(errors);
        config->Levels.largestWinningSet = ValidateLevelList(*config, errors);
        LoadGameConfigVariants(*assets, content / "config", *config, errors);
    }
    nlohmann::json sceneJson;
    fs::path sceneFile = content / "scene.json";
    if (assets->ReadJson(sceneFile, sceneJson, errors)) assets->AddTemplate("Scene", std::move(sceneJson), sceneFile.string());
    if (errors.Empty()) assets->ValidateTemplates(errors);
    if (errors.Empty()) ValidateScene(*assets->FindTemplate("Scene"), errors);
    if (!errors.Empty()) {
        error = "content error:\n" + errors.Joined();
        return kExitContent;
    }

    // Progress: a store that cannot be opened stops the game before anything is lost.
    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string storeError;
    store = KeyValueStore::Open(dataDir, &storeError);
    if (!store) {
        error = "progress store error: " + storeError;
        return kExitStore;
    }
    Prefs::Attach(store.get());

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
    if (!options.inputFile.empty()) {
        auto script = std::make_unique<InputScript>();
        if (!script->Load(options.inputFile, error)) return kExitBadArguments;
        finger = std::move(script);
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
    if (!Instantiate(*scene, *assets->FindTemplate("Scene"))) {
        error = "content error: " + sceneFile.string() + ": the scene could not be built";
        return kExitContent;
    }
    return kExitOk;
}

void Game::Frame(float dt) {
    scene->Frame(dt);
    // Without a device the sounds' time passes with the frames (a device keeps its own).
    if (audio) audio->Advance(dt);
}

int RunGame(const std::vector<std::string>& args) {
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
    if (options.balance)
        return RunBalance(options.contentDir.empty() ? Game::DefaultContentDir() : options.contentDir, options.seeds,
                          std::cout, std::cerr);
    Game game;
    int code = game.Init(options, error);
    if (code != kExitOk) {
        std::cerr << "tilefall: " << error << (error.empty() || error.back() == '\n' ? "" : "\n");
        return code;
    }
    // The window, or an offscreen one for a headless picture.
    if (!options.headless || !options.screenshotFile.empty()) return RunWindowed(game, options);
    long frames = options.frames.value_or(3600);
    for (long i = 0; i < frames; ++i) game.Frame(options.dt);
    return kExitOk;
}

}  // namespace tf
