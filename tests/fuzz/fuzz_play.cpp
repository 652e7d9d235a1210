// A level definition that passes every load check is played: started as the next level and run
// through its countdown, so a value the checks let through cannot crash, hang or overflow at run time.
#include <string>

#include "app/AutoPlay.h"
#include "app/Game.h"
#include "core/FirstStartManager.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "fuzz/FuzzContent.h"
#include "platform/scene/Scene.h"
#include "support/TempDir.h"

namespace {

struct Played {
    tf::testing::TempDir dir;
    tf::Game game;
    std::unique_ptr<tf::AutoPlay> bot;
    long count = 0;
    Played() {
        tf::Options o;
        o.headless = true;
        o.seed = 1;
        o.contentDir = TILEFALL_CONTENT_DIR;
        o.dataDir = (dir.Path() / "data").string();
        std::string error;
        if (game.Init(o, error) != 0) {
            std::fprintf(stderr, "fuzz: the game does not start: %s\n", error.c_str());
            std::abort();
        }
        tf::Log::ClearSinks();  // a played level logs every step; the fuzzer's output is its own
        bot = std::make_unique<tf::AutoPlay>(game.GetScene(), true);
        game.GetScene().input.SetSource(bot.get());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    static Played* played = new Played;
    LoadErrors errors;
    nlohmann::json j;
    if (!Assets::ParseJsonText(fuzz::Text(data, size), "fuzz-play.json", j, errors)) return fuzz::Report(errors), 0;
    Assets& assets = played->game.GetAssets();
    // A new name every time: the level still on the floor keeps its own definition alive.
    const std::string name = "fuzz-play-" + std::to_string(++played->count);
    Template* level = assets.AddTemplate(name, std::move(j), name + ".json");
    assets.ValidateTemplate(*level, errors);
    if (errors.Empty()) ValidateLevelDefinition(*level, errors);
    fuzz::Report(errors);
    if (!errors.Empty()) return 0;
    GameConfig::Instance()->Levels.LevelPrefabs = {level};
    Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
    StorageManager::Instance()->CurrentLevelIndex(0);
    Singleton<GameManagerBase>::Instance()->LevelStarted(false);
    // Twelve seconds of game time in large steps: the countdown of most levels runs out.
    for (int i = 0; i < 180; ++i) played->game.Frame(1 / 15.f);
    return 0;
}
