// The balancing report: every level of the list played headless by the bot playing to win, by an
// idle player and by the bot playing to lose, over a number of seeds, with what the computer
// runners did in each run. Levels are tuned against these numbers rather than against a hunch.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/LevelPrefab.h"

namespace tf {

enum class BalanceMode { Win = 0, Idle = 1, Lose = 2 };

// One level played once.
struct BalanceRun {
    std::string level;               // the level's name
    size_t listSize = 0;             // how many levels the list holds
    LvlType kind = LvlType::ColorTask;
    bool decided = false;            // a result came within the time allowed
    bool won = false;
    int runners = 0;
    // A runner's pick is judged by where it is heading when the countdown ends: a right tile or a
    // wrong one (in word levels: whether it spelt the word). Survivors are counted after the result.
    int rightPicks = 0;
    int rightSurvived = 0;
    int wrongPicks = 0;
    int wrongSurvived = 0;
    int walkingAtTimeOut = 0;        // runners still on their way when the countdown ended
    bool timedOut = false;           // the countdown ran out (a word spelt first stops it)
    float firstSpell = -1;           // seconds from the task's start until a runner spelt the word; -1: none
    float playerSpell = -1;          // the same for the player's runner
};

// One level over every mode and seed.
struct BalanceLevel {
    std::string name;
    LvlType kind = LvlType::ColorTask;
    int runs[3] = {0, 0, 0};  // by BalanceMode
    int wins[3] = {0, 0, 0};
    int undecided = 0;
    int runners = 0;  // in one run
    int rightPicks = 0, rightSurvived = 0, wrongPicks = 0, wrongSurvived = 0;
    int walkingAtTimeOut = 0;
    int timeOuts = 0;           // runs whose countdown ran out (walkers are counted over these)
    int idleRuns = 0;           // the first-spell times come from the idle runs, where no player interferes
    std::vector<float> spellTimes;
    std::vector<float> botSpellTimes;  // from the runs of the bot playing to win

    void Add(BalanceMode mode, const BalanceRun& run);
};

// Plays entry `index` of the configured level list once, from `contentDir`, with the game's
// randomness fixed by `seed`. Returns the game's exit code (0, or 3 on a content error) and says why
// in `error`.
int PlayBalanceRun(const std::string& contentDir, size_t index, BalanceMode mode, uint64_t seed, BalanceRun& run,
                   std::string& error);

// Every level over seeds 1..seeds; the exit code of the first run that could not start, else 0.
int RunBalanceReport(const std::string& contentDir, int seeds, std::vector<BalanceLevel>& levels, std::string& error);

// A Markdown table, one row a level, in list order.
std::string FormatBalance(const std::vector<BalanceLevel>& levels, int seeds);

// `tilefall --balance`: prints the table to `out`.
int RunBalance(const std::string& contentDir, int seeds, std::ostream& out, std::ostream& err);

}  // namespace tf
