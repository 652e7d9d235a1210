#include "app/Check.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "app/Balance.h"
#include "app/Game.h"
#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"

namespace tf {

namespace fs = std::filesystem;

namespace {
// The bot gets a few tries, one seed each: a deal can be unlucky, a level that never yields is broken.
constexpr uint64_t kBotTries = 3;
}  // namespace

GameConfig* LoadContent(Assets& assets, const fs::path& content, LoadErrors& errors, bool everything) {
    assets.Load(content, errors);
    // Each template is built once for all the checks below.
    const Assets::KeepCheckBuilds shareBuilds(assets);
    fs::path configFile = content / "config" / "GameConfig.json";
    GameConfig* config = assets.LoadConfig<GameConfig>(configFile, errors);
    if (config) {
        config->Validate(errors);
        config->Levels.largestWinningSet = ValidateLevelList(*config, errors);
        LoadGameConfigVariants(assets, content / "config", *config, errors);
    }
    nlohmann::json sceneJson;
    fs::path sceneFile = content / "scene.json";
    if (assets.ReadJson(sceneFile, sceneJson, errors)) assets.AddTemplate("Scene", std::move(sceneJson), sceneFile.string());
    if (everything || errors.Empty()) assets.ValidateTemplates(errors);
    if (everything || errors.Empty())
        if (const Template* scene = assets.FindTemplate("Scene")) ValidateScene(*scene, errors);
    return config;
}

int RunCheck(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    RegisterGameComponents();
    std::vector<std::string> problems;
    std::vector<std::string> levels;
    {
        Assets assets;
        LoadErrors errors;
        const GameConfig* config = LoadContent(assets, contentDir, errors, true);
        // A fault seen by two checks (a level's field, read for the level and for its template) is one fault.
        std::set<std::string> seen;
        for (const std::string& m : errors.messages)
            if (seen.insert(m).second) problems.push_back(m);
        if (config)
            for (const Template* t : config->Levels.LevelPrefabs) levels.push_back(t ? t->file : "");
    }
    size_t played = 0;
    // Levels are only played on content that loads: a game would not start otherwise.
    if (problems.empty()) {
        for (size_t i = 0; i < levels.size(); ++i) {
            bool won = false;
            std::string error;
            for (uint64_t seed = 1; seed <= kBotTries && !won && error.empty(); ++seed) {
                BalanceRun run;
                if (PlayBalanceRun(contentDir, i, BalanceMode::Win, seed, run, error) != kExitOk) break;
                won = run.won;
            }
            ++played;
            const std::string file = levels[i].empty() ? fmt::format("level {} of the list", i + 1) : levels[i];
            if (!error.empty())
                problems.push_back(file + ": cannot be played: " + error);
            else if (!won)
                problems.push_back(fmt::format("{}: the bot playing to win lost it {} times out of {}; nobody may be able to "
                                               "win this level",
                                               file, kBotTries, kBotTries));
        }
    }
    for (const std::string& p : problems) out << p << "\n";
    if (!problems.empty()) {
        err << "tilefall: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << contentDir << "\n";
        return kExitContent;
    }
    out << fmt::format("{}: content is clean; {} levels loaded and won by the bot\n", contentDir, played);
    return kExitOk;
}

}  // namespace tf
