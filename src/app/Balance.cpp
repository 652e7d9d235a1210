/*
 * Plays levels without a display in fixed steps and turns the outcomes into a table. RunBalance
 * calls RunBalanceReport, which loops over level, mode and seed; PlayBalanceRun plays one
 * combination in a fresh Game and fills a BalanceRun, which BalanceLevel::Add sums into the
 * level's row for FormatBalance. A run reaches the game's objects through singletons, so the game
 * must be initialised and the level started before they are looked up. The first run that cannot
 * start ends the whole report.
 */
#include "app/Balance.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include <fmt/format.h>

#include "app/AutoPlay.h"
#include "app/Game.h"
#include "app/Options.h"
#include "arena/Platform.h"
#include "characters/Enemy.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/StorageManager.h"
#include "core/Timer.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// The game and the run's own clock advance by this same step, so every time in the report is in
// simulated seconds, however fast the machine is.
constexpr float kFrame = 1.0f / 60.0f;
// After the result, runners on vanished tiles are still on their way down to the water.
constexpr float kSettleAfterResult = 3.0f;
// Beyond the countdown: the panel's entrance before it, the result check after it.
constexpr float kSlack = 15.0f;

// A progress folder of its own for every run, gone when the run ends.
class RunFolder {
public:
    // The process id keeps two processes apart and the serial keeps runs of one process apart. The
    // folder is emptied first because a process id can come round again, and old progress would
    // change the run.
    RunFolder(size_t index, BalanceMode mode, uint64_t seed) {
        static int serial = 0;
        path = fs::temp_directory_path() / fmt::format("tilefall-balance-{}-{}-{}-{}-{}", ::getpid(), serial++, index,
                                                       static_cast<int>(mode), seed);
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path, ec);
    }
    // Uses the overload that reports through an error code, since an exception leaving a
    // destructor would end the program.
    ~RunFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The tile whose centre lies at `at` on the floor plane, if any.
const Platform* TileAt(const LevelPrefab& level, const Vector3& at) {
    // Distances stay squared, so the limit is 0.3 squared, 0.09. A point off by 0.2 in x and 0.2
    // in z gives 0.08 and matches; 0.2 and 0.25 give 0.1025 and do not. On a tie the earlier tile
    // in the list stays.
    const Platform* best = nullptr;
    float bestDistance = 0.3f * 0.3f;
    for (const Ref<Platform>& ref : level.platformsInf) {
        const Platform* tile = ref.Get();
        if (!tile) continue;
        const Vector3 p = tile->GetTransform().GetPosition();
        const float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = tile;
        }
    }
    return best;
}

// Whether the runner is heading for a tile that satisfies the task (word levels are judged apart).
bool HeadsRight(const LevelPrefab& level, const Enemy& enemy) {
    // Both colour tasks read the end of the runner's path, sums and pictures its current aim. A
    // runner with no path, or with no tile near that point, counts as heading wrong.
    switch (level.lvlType) {
        case LvlType::ColorTask: {
            const Platform* tile = enemy.path.empty() ? nullptr : TileAt(level, enemy.path.back());
            return tile && tile->correctPlatform;
        }
        case LvlType::PlayerColorTask: {
            const Platform* tile = enemy.path.empty() ? nullptr : TileAt(level, enemy.path.back());
            // The runner's material is checked first, so that two unset materials do not pass for
            // a match.
            return tile && enemy.targetPlatformMaterial && tile->platformMaterial == enemy.targetPlatformMaterial;
        }
        case LvlType::MathematicalTask: {
            const Platform* tile = TileAt(level, enemy.currentAim);
            return tile && tile->CompareTextContent(level.correctMathAnswer);
        }
        case LvlType::ImageTask: {
            const Platform* tile = TileAt(level, enemy.currentAim);
            return tile && tile->isItCorrectImage;
        }
        case LvlType::WordTask: return false;
    }
    return false;
}

// The right and walking flags are written only while the countdown runs, so they freeze at its
// last active frame, and the tallies read them from there. Once set, spelt stays set.
struct RunnerWatch {
    Ref<Enemy> enemy;
    bool right = false;    // as last seen while the countdown ran
    bool walking = false;
    bool spelt = false;
};

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the
// middle pair: 2, 4, 6, 9 gives 5.
float Median(std::vector<float> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
}

const char* TaskName(LvlType kind) {
    switch (kind) {
        case LvlType::ColorTask: return "colour";
        case LvlType::WordTask: return "word";
        case LvlType::PlayerColorTask: return "own colour";
        case LvlType::MathematicalTask: return "sum";
        case LvlType::ImageTask: return "picture";
    }
    return "?";
}

}  // namespace

// Folds one run into the level's totals; the mode's number is the index into runs and wins.
void BalanceLevel::Add(BalanceMode mode, const BalanceRun& run) {
    const int m = static_cast<int>(mode);
    if (name.empty()) {
        name = run.level;
        kind = run.kind;
    }
    ++runs[m];
    if (run.won) ++wins[m];
    if (!run.decided) ++undecided;
    runners = std::max(runners, run.runners);
    rightPicks += run.rightPicks;
    rightSurvived += run.rightSurvived;
    wrongPicks += run.wrongPicks;
    wrongSurvived += run.wrongSurvived;
    // Walkers are added only for timed-out runs, so that FormatBalance can set them against
    // timeOuts times runners.
    if (run.timedOut) {
        ++timeOuts;
        walkingAtTimeOut += run.walkingAtTimeOut;
    }
    // Runs without a spelling are left out of the times, so the median covers successes only and
    // the list's size is the number of successes.
    if (mode == BalanceMode::Win && run.playerSpell >= 0) botSpellTimes.push_back(run.playerSpell);
    if (mode == BalanceMode::Idle) {
        ++idleRuns;
        if (run.firstSpell >= 0) spellTimes.push_back(run.firstSpell);
    }
}

// Sets up a game, steps it until a result or the time limit, lets the runners settle, then tallies
// them. A run without a result still returns kExitOk, with decided left false.
int PlayBalanceRun(const std::string& contentDir, size_t index, BalanceMode mode, uint64_t seed, BalanceRun& run,
                   std::string& error) {
    run = BalanceRun{};
    // Declared before the game, so it is destroyed after it and the folder outlasts everything
    // that uses it.
    RunFolder folder(index, mode, seed);
    // The shipped configuration, not a variant drawn for a new player.
    if (auto store = KeyValueStore::Open(folder.path, nullptr)) store->SetInt("GameConfigVariant", 0);

    Options options;
    options.headless = true;
    options.seed = seed;
    options.dataDir = folder.path.string();
    options.contentDir = contentDir;
    Game game;
    if (const int code = game.Init(options, error); code != kExitOk) return code;
    GameConfig* config = GameConfig::Instance();
    // Filled in before the range check, because RunBalanceReport learns the length of the list
    // from its first run. An empty list fails that check at index 0.
    run.listSize = config ? config->Levels.LevelPrefabs.size() : 0;
    if (!config || index >= config->Levels.LevelPrefabs.size()) {
        error = fmt::format("no level at place {} of the list", index + 1);
        return kExitContent;
    }

    // Played as any level after the first one is: no touch gate before it.
    Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
    // The index is stored before LevelStarted is called, and the level is fetched only after it.
    // The win check later compares the stored index with this one.
    StorageManager::Instance()->CurrentLevelIndex(static_cast<int32_t>(index));
    Singleton<GameManagerBase>::Instance()->LevelStarted(false);
    Scene& scene = game.GetScene();
    std::unique_ptr<AutoPlay> bot;
    // An idle run makes no bot, so the input source set below is null and no finger touches the
    // screen.
    if (mode != BalanceMode::Idle) bot = std::make_unique<AutoPlay>(scene, mode == BalanceMode::Win);
    scene.input.SetSource(bot.get());

    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    if (!level) {
        error = fmt::format("the level at place {} of the list could not be made", index + 1);
        return kExitContent;
    }
    run.level = config->Levels.LevelPrefabs[index] ? config->Levels.LevelPrefabs[index]->name : level->GetGameObject()->name;
    run.kind = level->lvlType;
    const bool word = level->lvlType == LvlType::WordTask;

    std::vector<RunnerWatch> watched;
    float clock = 0, taskStart = -1;
    // A task of 1 minute 30 seconds gets 60 + 30 + 15 = 105 simulated seconds.
    const float limit = level->minutesForTask * 60 + level->secondsForTask + kSlack;
    while (clock < limit) {
        game.Frame(kFrame);
        clock += kFrame;
        // Fetched again after each frame, as a frame may change or remove these objects. If one is
        // gone the run stops undecided.
        level = Singleton<LevelPrefab>::Instance();
        Timer* timer = Singleton<Timer>::Instance();
        LevelManager* controller = Singleton<LevelManager>::Instance();
        if (!level || !timer || !controller) break;
        // The list is taken once, from the first frame that has runners; its size becomes the
        // run's runner count.
        if (watched.empty())
            for (Enemy* e : scene.FindObjectsOfType<Enemy>()) watched.push_back({Ref<Enemy>(e)});
        // Set once, when the countdown first runs, so spelling times leave out the panel's
        // entrance: a start at 2.0 and a word at 14.5 give 12.5 seconds.
        if (taskStart < 0 && timer->isTimerActive) taskStart = clock;
        if (const PlayerControl* player = Singleton<PlayerControl>::Instance();
            word && player && player->isPlayerProceedToFinalPlatform && run.playerSpell < 0 && taskStart >= 0)
            run.playerSpell = clock - taskStart;

        for (RunnerWatch& w : watched) {
            Enemy* e = w.enemy.Get();
            if (!e) continue;
            // Each runner is noted once, and only the first of them sets the run's time.
            if (word && e->runToLastPoint && !w.spelt) {
                w.spelt = true;
                if (run.firstSpell < 0 && taskStart >= 0) run.firstSpell = clock - taskStart;
            }
            // Judged while the countdown runs: the end of a task clears labels and pictures.
            if (timer->isTimerActive) {
                w.right = HeadsRight(*level, *e);
                w.walking = e->motionEnable;
            }
        }
        // A timer that stopped with time left is not a time-out, so both its fields must have
        // reached zero.
        if (taskStart >= 0 && !run.timedOut && !timer->isTimerActive && timer->secondsTimer <= 0 &&
            timer->minutesTimer <= 0 && !controller->isItFinish) {
            run.timedOut = true;
            if (!word)
                for (const RunnerWatch& w : watched) run.walkingAtTimeOut += w.walking;
        }
        if (controller->isItFinish) {
            run.decided = true;
            // A win moves the level counter on as the win screen opens.
            run.won = StorageManager::Instance()->CurrentLevelIndex() > static_cast<int32_t>(index);
            break;
        }
    }
    // The finger lets go; the runners finish falling.
    scene.input.SetSource(nullptr);
    // Survivors are counted after these extra frames, about 180 of them; an undecided run skips
    // them.
    for (float t = 0; run.decided && t < kSettleAfterResult; t += kFrame) game.Frame(kFrame);

    run.runners = static_cast<int>(watched.size());
    for (const RunnerWatch& w : watched) {
        const Enemy* e = w.enemy.Get();
        // A runner whose object is gone still counts as a pick, but not as a survivor.
        const bool alive = e && e->isAlive;
        const bool right = word ? w.spelt : w.right;
        (right ? run.rightPicks : run.wrongPicks) += 1;
        if (alive) (right ? run.rightSurvived : run.wrongSurvived) += 1;
    }
    return kExitOk;
}

// On failure, levels keeps the rows finished so far, and the error is that of the failing run.
int RunBalanceReport(const std::string& contentDir, int seeds, std::vector<BalanceLevel>& levels, std::string& error) {
    levels.clear();
    size_t count = 1;  // known after the first run
    for (size_t index = 0; index < count; ++index) {
        BalanceLevel row;
        // Counts through the BalanceMode values 0 to 2, so 20 seeds make 60 runs a level.
        for (int m = 0; m < 3; ++m)
            for (int seed = 1; seed <= seeds; ++seed) {
                BalanceRun run;
                std::string why;
                const int code =
                    PlayBalanceRun(contentDir, index, static_cast<BalanceMode>(m), static_cast<uint64_t>(seed), run, why);
                if (code != kExitOk) {
                    error = why;
                    return code;
                }
                // Raises the outer loop's bound from 1 to the real length of the list.
                count = run.listSize;
                row.Add(static_cast<BalanceMode>(m), run);
            }
        levels.push_back(std::move(row));
    }
    return kExitOk;
}

// The cells of each row must stay in step with the twelve headings. A dash marks a column that
// does not apply to the task.
std::string FormatBalance(const std::vector<BalanceLevel>& levels, int seeds) {
    std::ostringstream out;
    out << fmt::format("Balance over seeds 1 to {}: wins of the bot playing to win, of an idle player and of the bot\n"
                       "playing to lose; computer runners' picks (survivors in brackets) over all {} runs of a level.\n\n",
                       seeds, 3 * seeds);
    out << "| # | Level | Task | Bot wins | Idle wins | Losing bot wins | Rivals | Right picks | Wrong picks | "
           "Walking at time-out | First rival spells | Bot spells |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const BalanceLevel& l = levels[i];
        const bool word = l.kind == LvlType::WordTask;
        // The total is every runner in every timed-out run: 4 time-outs with 3 runners read "of
        // 12".
        std::string walking = word ? "–" : fmt::format("{} of {}", l.walkingAtTimeOut, l.timeOuts * l.runners);
        // Times of 10, 12 and 20 seconds over 20 runs read "3/20, median 12.0 s".
        auto spelt = [&](const std::vector<float>& times, int runs) {
            if (!word) return std::string("–");
            if (times.empty()) return fmt::format("0/{}", runs);
            return fmt::format("{}/{}, median {:.1f} s", times.size(), runs, Median(times));
        };
        const std::string spell = spelt(l.spellTimes, l.idleRuns);
        const std::string botSpell = spelt(l.botSpellTimes, l.runs[0]);
        const std::string undecided = l.undecided ? fmt::format(" ({} undecided)", l.undecided) : "";
        out << fmt::format("| {} | `{}`{} | {} | {}/{} | {}/{} | {}/{} | {} | {} ({}) | {} ({}) | {} | {} | {} |", i + 1, l.name,
                           undecided, TaskName(l.kind), l.wins[0], l.runs[0], l.wins[1], l.runs[1], l.wins[2], l.runs[2], l.runners,
                           l.rightPicks, l.rightSurvived, l.wrongPicks, l.wrongSurvived, walking, spell, botSpell);
        out << "\n";
    }
    return out.str();
}

int RunBalance(const std::string& contentDir, int seeds, std::ostream& out, std::ostream& err) {
    std::vector<BalanceLevel> levels;
    std::string error;
    const int code = RunBalanceReport(contentDir, seeds, levels, error);
    if (code != kExitOk) {
        // Adds a line end only when the message has text and does not already finish with one.
        err << "tilefall: " << error << (error.empty() || error.back() == '\n' ? "" : "\n");
        return code;
    }
    // Reached only when every run could start, so a failed report prints no partial table.
    out << FormatBalance(levels, seeds);
    return kExitOk;
}

}  // namespace tf
