// The designers' content check: every level, template and configuration loaded as the game loads
// them, every problem reported at once (file, field, reason), and each level of the list played
// briefly by the bot, so a level nobody can win is found before a player finds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/LoadErrors.h"

namespace tf {

class Assets;
class GameConfig;

// Reads and checks everything a game is built from into `assets`. A game start (`everything`
// false) skips the checks that build on what already failed, and stops there; the content check
// (`everything` true) runs every check it can, so one run lists every fault. Returns the
// configuration read, if any (owned by `assets`).
GameConfig* LoadContent(Assets& assets, const std::filesystem::path& content, LoadErrors& errors, bool everything);

// What a full check of the content works out that the game needs beyond the documents: kept in
// the check record, so a start that skips the check still has it.
struct CheckedFacts {
    int32_t largestWinningSet = 0;
    // What loading and checking took from the process-wide sequences: object ids and random
    // seeds. A start that skips the checks takes as many, so a fixed seed plays the same game.
    // Seeds count only under a fixed seed (--seed), where checking gives back what it draws: a
    // record written without one does not know them, and a fixed-seed start checks again.
    int64_t objectIds = 0;
    bool seedsKnown = false;
    uint64_t seeds = 0;
    // Screens the scene builds when first opened (nested templates marked "deferred"): what one
    // build of each takes, so that a start keeps their ids and places for them. One not listed is
    // built at once.
    struct DeferredSize {
        std::string name;  // the template
        int64_t ids = 0;
        uint64_t objects = 0;
    };
    std::vector<DeferredSize> deferred;
};

// Builds each template that `assets`' scene may build when first needed once, in a scratch scene,
// and gives what each took; the ids and seeds it takes are given back. A template whose build
// draws seeds or moves the shared generator, or has faults, is left out (built at once).
std::vector<CheckedFacts::DeferredSize> MeasureDeferred(const Assets& assets);

// The data folder's note that a full check passed: on which program, on which content (its
// checksum, and its stamp when the stamp alone can be trusted) and what it found. The content
// folder is the designers' and is never written; a missing, damaged or foreign record only
// means that the next start checks everything.
struct CheckRecord {
    std::string program;  // ProgramIdentity()
    std::string content;  // ContentChecksum()
    std::string files;    // ContentStamp key, empty when the stamp held recent files
    CheckedFacts facts;
    // The pictures' sizes, so an unchanged start opens no picture (sorted by name).
    std::vector<Assets::PictureSize> pictures;
};
// <dataDir>/content-check
std::filesystem::path CheckRecordFile(const std::filesystem::path& dataDir);
bool ReadCheckRecord(const std::filesystem::path& dataDir, CheckRecord& out);
// Written whole under another name and renamed, so a start never reads half a record.
bool WriteCheckRecord(const std::filesystem::path& dataDir, const CheckRecord& record);

// How a game's start went about its content.
struct ContentStart {
    // Every check ran (no record, or the content or the program changed since it was written).
    bool checked = false;
    // The record to write into the data folder once the game has made it, when this start
    // checked clean content or found the record's stamp stale.
    std::optional<CheckRecord> record;
};

// A game's start: everything loaded and checked as LoadContent(…, false) does, unless the record in
// `dataDir` says a full check passed on these very files with this very program; then the content is
// loaded lazily and nothing is built for checking. `assets` may be replaced by a fresh set when a
// file changes during the start.
GameConfig* LoadContentForGame(std::unique_ptr<Assets>& assets, const std::filesystem::path& content,
                               const std::filesystem::path& dataDir, LoadErrors& errors, ContentStart& start);

// `tilefall --check`: the problems on `out`, one a line, then a summary; exit 3 when there is any.
int RunCheck(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace tf
