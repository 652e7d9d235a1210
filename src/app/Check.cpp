/*
 * Loads the game's content, either with every check or by a shorter path that relies on a record
 * of an earlier check, and runs the command-line content check. LoadContentForGame compares the
 * record with the running program and the content folder, then goes through LoadTrusted or
 * LoadContent. After a full load without faults it gathers what the next start needs into a new
 * record, which its caller writes with WriteCheckRecord. Object ids and random seeds come from
 * process-wide sequences, so the short path must advance them as far as the full one did. RunCheck
 * uses LoadContent alone, then lets the bot play each level.
 */
#include "app/Check.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "app/Balance.h"
#include "app/Game.h"
#include "app/GameComponents.h"
#include "app/Record.h"
#include "core/GameConfig.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ContentStamp.h"
#include "platform/assets/Template.h"
#include "platform/math/Fingerprint.h"
#include "platform/random/Random.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace tf {

namespace fs = std::filesystem;

namespace {
// The bot gets a few tries, one seed each: a deal can be unlucky, a level that never yields is broken.
constexpr uint64_t kBotTries = 3;
}  // namespace

// Errors pile up in `errors` and do not clear the result: a configuration can come back together
// with faults, so a caller has to test both.
GameConfig* LoadContent(Assets& assets, const fs::path& content, LoadErrors& errors, bool everything) {
    assets.Load(content, errors);
    // Each template is built once for all the checks below.
    const Assets::KeepCheckBuilds shareBuilds(assets);
    fs::path configFile = content / "config" / "GameConfig.json";
    GameConfig* config = assets.LoadConfig<GameConfig>(configFile, errors);
    if (config) {
        config->Validate(errors);
        // The level list check also yields a value the game needs. It goes into the check record,
        // and LoadTrusted puts it back without running this check.
        config->Levels.largestWinningSet = ValidateLevelList(*config, errors);
        LoadGameConfigVariants(assets, content / "config", *config, errors);
    }
    nlohmann::json sceneJson;
    fs::path sceneFile = content / "scene.json";
    // The scene document becomes a template named "Scene", the name that the lookups below,
    // MeasureDeferred and the game's start use to find it.
    if (assets.ReadJson(sceneFile, sceneJson, errors)) assets.AddTemplate("Scene", std::move(sceneJson), sceneFile.string());
    // In a game start the two tests differ: this one stops on faults from reading and
    // configuration, the next one also on faults this template pass has just added.
    if (everything || errors.Empty()) assets.ValidateTemplates(errors);
    if (everything || errors.Empty())
        if (const Template* scene = assets.FindTemplate("Scene")) ValidateScene(*scene, errors);
    return config;
}

namespace {
// Compared as a whole line when a record is read. Changing this text makes every record written
// before unreadable, which costs one full check and is the way to retire an old format.
constexpr const char* kRecordHeader = "tilefall content check 1";

// The closing line of a record, newline included. The writer appends it and the reader computes it
// again from the lines before it, so a cut or altered file does not match.
std::string SumLine(const std::string& body) { return "sum " + FingerprintHex(Fingerprint(body)) + "\n"; }

// The checks a game start would skip on trusted content, run as LoadContent runs them, without the
// builds: the same documents read, the configuration and its variants validated field by field.
GameConfig* LoadTrusted(Assets& assets, const fs::path& content, const ContentStamp& stamp, const CheckRecord& record,
                        LoadErrors& errors) {
    const CheckedFacts& facts = record.facts;
    // The recorded picture sizes are handed over here, before any document is used. A null result
    // sends the caller to the full check.
    if (!assets.LoadChecked(content, stamp, errors, record.pictures)) return nullptr;
    GameConfig* config = assets.LoadConfig<GameConfig>(content / "config" / "GameConfig.json", errors);
    if (config) {
        config->Validate(errors);
        config->Levels.largestWinningSet = facts.largestWinningSet;
        LoadGameConfigVariants(assets, content / "config", *config, errors, false);
    }
    // A recorded name that no longer finds a template is passed over. The sizes must be set before
    // the scene is instantiated, since a template without one is built at once.
    for (const CheckedFacts::DeferredSize& d : facts.deferred)
        if (const Template* t = assets.FindTemplate(d.name)) t->buildSize = Template::BuildSize{d.ids, d.objects};
    const fs::path sceneFile = content / "scene.json";
    nlohmann::json sceneJson;
    if (assets.ReadJson(sceneFile, sceneJson, errors)) assets.AddTemplate("Scene", std::move(sceneJson), sceneFile.string());
    // Asked after the last read, so that it covers the scene too. The message is not shown to the
    // player: any error in this list makes LoadContentForGame start again with the full check.
    if (!assets.ReadAsStamped()) errors.Add(content.string(), "", "changed while it was read");
    return config;
}
}  // namespace

fs::path CheckRecordFile(const fs::path& dataDir) { return dataDir / "content-check"; }

// Fills a local record and moves it into `out` only at a matching sum line with every required key
// seen, so `out` is untouched when this returns false.
bool ReadCheckRecord(const fs::path& dataDir, CheckRecord& out) {
    std::ifstream in(CheckRecordFile(dataDir), std::ios::binary);
    if (!in) return false;
    std::string body;
    std::string line;
    CheckRecord r;
    bool header = false, program = false, content = false, files = false, facts = false, taken = false;
    while (std::getline(in, line)) {
        // The sum line ends the record and anything after it is ignored. getline has removed the
        // newline, so it is put back for the comparison.
        if (line.rfind("sum ", 0) == 0) {
            if (SumLine(body) != line + "\n" || !header || !program || !content || !files || !facts || !taken)
                return false;
            std::sort(r.pictures.begin(), r.pictures.end(),
                      [](const Assets::PictureSize& a, const Assets::PictureSize& b) { return a.name < b.name; });
            out = std::move(r);
            return true;
        }
        // Added before the line is understood, so the sum also covers lines with unknown keys,
        // which are otherwise ignored.
        body += line + "\n";
        // Only the first space splits key from value, so values may hold spaces: "picture 64 32
        // big star" gives the key "picture" and the value "64 32 big star". A line with no space
        // is all key.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (line == kRecordHeader) {
            header = true;
        } else if (key == "program") {
            r.program = value, program = true;
        } else if (key == "content") {
            r.content = value, content = true;
        } else if (key == "files") {
            r.files = value == "-" ? std::string() : value, files = true;
        } else if (key == "taken") {
            std::istringstream fields(value);
            std::string seeds;
            // "taken 120 7" means 120 object ids and 7 seeds; "taken 120 -" means the seeds were
            // not known when the record was written.
            if (!(fields >> r.facts.objectIds >> seeds) || r.facts.objectIds < 0) return false;
            r.facts.seedsKnown = seeds != "-";
            if (r.facts.seedsKnown) {
                char* end = nullptr;
                r.facts.seeds = std::strtoull(seeds.c_str(), &end, 10);
                // strtoull accepts a sign and would turn "-5" into a huge number, so the first
                // character must be a digit. Text left over, as in "12x", is refused too.
                if (!std::isdigit(static_cast<unsigned char>(seeds[0])) || *end) return false;
            }
            taken = true;
        } else if (key == "largestWinningSet") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // An empty value has to be refused by itself, because strtol gives 0 for it with
            // nothing left over. The upper bound protects the cast where long is wider than 32
            // bits.
            if (value.empty() || *end || n < 0 || n > INT32_MAX) return false;
            r.facts.largestWinningSet = static_cast<int32_t>(n);
            facts = true;
        } else if (key == "deferred") {
            std::istringstream fields(value);
            CheckedFacts::DeferredSize d;
            // get() takes the single space after the numbers and getline the rest, so "deferred 12
            // 5 Shop Screen" gives 12 ids, 5 objects and the name "Shop Screen".
            if (!(fields >> d.ids >> d.objects) || d.ids < 1 || d.objects < 1 || fields.get() != ' ' ||
                !std::getline(fields, d.name) || d.name.empty())
                return false;
            r.facts.deferred.push_back(std::move(d));
        } else if (key == "picture") {
            std::istringstream fields(value);
            Assets::PictureSize p;
            if (!(fields >> p.width >> p.height) || fields.get() != ' ' || !std::getline(fields, p.name)) return false;
            r.pictures.push_back(std::move(p));
        }
    }
    // Reached when the file ends without a sum line, as a cut one does.
    return false;
}

bool WriteCheckRecord(const fs::path& dataDir, const CheckRecord& record) {
    // The format is one entry a line, so a newline inside a value would start a false entry. An
    // empty or broken stamp key is written as "-" instead; any other such text means no record at
    // all.
    auto plain = [](const std::string& s) { return !s.empty() && s.find('\n') == std::string::npos; };
    if (!plain(record.program) || !plain(record.content)) return false;
    std::string body = std::string(kRecordHeader) + "\n";
    body += "program " + record.program + "\n";
    body += "content " + record.content + "\n";
    body += "files " + (plain(record.files) ? record.files : std::string("-")) + "\n";
    body += "largestWinningSet " + std::to_string(record.facts.largestWinningSet) + "\n";
    body += "taken " + std::to_string(record.facts.objectIds) + " " +
            (record.facts.seedsKnown ? std::to_string(record.facts.seeds) : std::string("-")) + "\n";
    for (const CheckedFacts::DeferredSize& d : record.facts.deferred) {
        if (!plain(d.name)) return false;
        body += "deferred " + std::to_string(d.ids) + " " + std::to_string(d.objects) + " " + d.name + "\n";
    }
    for (const Assets::PictureSize& p : record.pictures) {
        if (!plain(p.name)) return false;
        body += "picture " + std::to_string(p.width) + " " + std::to_string(p.height) + " " + p.name + "\n";
    }
    const std::string text = body + SumLine(body);
    const fs::path file = CheckRecordFile(dataDir);
    fs::path part = file;
    part += ".part";
    {
        // The inner block closes the file before the rename, which some systems refuse on an open
        // file. The flush is tested because a full disk may show only there. The folder must
        // already exist.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

GameConfig* LoadContentForGame(std::unique_ptr<Assets>& assets, const fs::path& content, const fs::path& dataDir,
                               LoadErrors& errors, ContentStart& start) {
    const std::string program = ProgramIdentity();
    // Taken before any content is read, so that a later stamp can show whether something changed
    // in between.
    const ContentStamp stamp = ContentStamp::Take(content);
    CheckRecord record;
    // The order matters: `record` is filled by ReadCheckRecord, so its fields are looked at only
    // after that has succeeded. A program without an identity never uses a record.
    const bool known = !program.empty() && stamp.Ok() && ReadCheckRecord(dataDir, record) && record.program == program &&
                       (record.facts.seedsKnown || !RandomSeeds::HasFixedSeed());
    // The stamp vouches for the files only when it was taken with none recent; else their bytes do.
    bool trusted = known && !record.files.empty() && record.files == stamp.Key();
    std::string checksum;
    // Summing the content is the slower proof, so it is done only when the stamp does not settle
    // the matter.
    if (known && !trusted) {
        checksum = ContentChecksum(content);
        trusted = checksum == record.content;
    }
    // Marks where the sequences and the shared generator stand before loading; both paths below
    // count from here.
    int64_t idsBefore = Object::PeekNextInstanceID();
    uint64_t seedsBefore = RandomSeeds::Drawn();
    Random::State globalBefore = Random::Global().GetState();
    if (trusted) {
        // A separate list, so that faults of an abandoned attempt do not reach the caller's
        // errors.
        LoadErrors trustedErrors;
        if (GameConfig* config = LoadTrusted(*assets, content, stamp, record, trustedErrors);
            config && trustedErrors.Empty()) {
            start.checked = false;
            // The ids and seeds the skipped builds would have taken are taken all the same.
            Object::SkipInstanceIDs(record.facts.objectIds - (Object::PeekNextInstanceID() - idsBefore));
            const uint64_t drawn = RandomSeeds::Drawn() - seedsBefore;
            // Only the remainder is skipped, since the short load may have drawn some itself: with
            // 40 seeds recorded and 3 drawn, 37 are skipped. The ids above are made up the same
            // way.
            if (RandomSeeds::HasFixedSeed() && record.facts.seeds > drawn) RandomSeeds::Skip(record.facts.seeds - drawn);
            // Found by its bytes: the stamp is written down for the next start, once it can be trusted.
            const std::string files = stamp.Recent() ? std::string() : stamp.Key();
            // The facts still hold because the content is the same; only the stamp key is
            // replaced. When it is unchanged, start.record stays empty and nothing is rewritten.
            if (files != record.files) {
                record.files = files;
                start.record = record;
            }
            return config;
        }
        // A file changed during the start: this start checks everything, in a fresh set, and what
        // it takes from the sequences is counted from here.
        assets = std::make_unique<Assets>();
        idsBefore = Object::PeekNextInstanceID();
        seedsBefore = RandomSeeds::Drawn();
        globalBefore = Random::Global().GetState();
    }
    start.checked = true;
    // Before the load, so that the bytes it sums are those checked (the stamp taken after tells).
    if (checksum.empty() || trusted) checksum = ContentChecksum(content);
    // The check's builds are kept until the screens built when first opened are measured from them.
    std::optional<Assets::KeepCheckBuilds> keepBuilds(std::in_place, *assets);
    GameConfig* config = LoadContent(*assets, content, errors, false);
    if (!config || !errors.Empty() || program.empty() || !stamp.Ok()) return config;
    // Checks that moved the shared generator could not be replayed by counting: no record then.
    if (Random::Global().GetState() != globalBefore) return config;
    // The counts are differences from the marks: a next id of 1 before and 501 after gives 500.
    // They are taken before the deferred screens are measured, so that only the load is counted.
    CheckedFacts facts{config->Levels.largestWinningSet, Object::PeekNextInstanceID() - idsBefore,
                       RandomSeeds::HasFixedSeed(), RandomSeeds::Drawn() - seedsBefore, {}};
    facts.deferred = MeasureDeferred(*assets);
    keepBuilds.reset();
    // The record vouches for what was checked: nothing may have changed from the stamp to now.
    const ContentStamp after = ContentStamp::Take(content);
    if (after.Key() != stamp.Key()) return config;
    // Equal stamps prove little when files were recent, so the bytes are summed again and compared
    // with the sum from before the load.
    if (stamp.Recent() && ContentChecksum(content) != checksum) return config;
    start.record =
        CheckRecord{program, checksum, stamp.Recent() ? std::string() : stamp.Key(), facts, assets->PictureSizes()};
    return config;
}

std::vector<CheckedFacts::DeferredSize> MeasureDeferred(const Assets& assets) {
    std::vector<CheckedFacts::DeferredSize> sizes;
    const Template* scene = assets.FindTemplate("Scene");
    if (!scene) return sizes;
    for (const Template* t : DeferredUses(*scene, assets)) {
        // The check built each template once already: what that build took is what one takes.
        if (const Assets::CheckBuild* made = assets.MadeCheckBuild(*t)) {
            // A build with faults or random draws is left out for good: the loop moves on without
            // trying a second build.
            if (made->root && made->errors.Empty() && !made->cost.drewRandom)
                sizes.push_back({t->name, made->cost.ids, made->cost.objects});
            continue;
        }
        // Looking only: the sequences the game draws from are where they were when this ends.
        const RandomSeeds::Hold seeds;
        const Object::IdScope ids(Object::PeekNextInstanceID());
        BuildCost cost;
        bool clean = false;
        {
            // The scratch scene lives in an inner block, so it is torn down while the seed hold
            // and the id scope are still in force.
            Scene scratch;
            SpawnOptions options;
            options.activate = false;
            options.allowDeferred = false;
            LoadErrors errors;
            clean = InstantiateCounted(scratch, *t, options, &errors, cost) && errors.Empty();
        }
        if (clean && !cost.drewRandom) sizes.push_back({t->name, cost.ids, cost.objects});
    }
    return sizes;
}

int RunCheck(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    RegisterGameComponents();
    std::vector<std::string> problems;
    std::vector<std::string> levels;
    {
        // The content set is freed at the end of this block, before the bot plays. What is needed
        // later is therefore copied out as text, not kept as pointers into it.
        Assets assets;
        LoadErrors errors;
        const GameConfig* config = LoadContent(assets, contentDir, errors, true);
        // A fault seen by two checks (a level's field, read for the level and for its template) is one fault.
        std::set<std::string> seen;
        // The set only filters repeats; the list keeps the problems in the order they were found.
        for (const std::string& m : errors.messages)
            if (seen.insert(m).second) problems.push_back(m);
        // A null entry still adds an empty name, so that positions here match those of the level
        // list, which the bot's runs are given by index.
        if (config)
            for (const Template* t : config->Levels.LevelPrefabs) levels.push_back(t ? t->file : "");
    }
    size_t played = 0;
    // Levels are only played on content that loads: a game would not start otherwise.
    if (problems.empty()) {
        for (size_t i = 0; i < levels.size(); ++i) {
            bool won = false;
            std::string error;
            // Seeds run from 1 to kBotTries, the same on every check, and stop at the first win or
            // error: a level won with seed 2 is not played with seed 3.
            for (uint64_t seed = 1; seed <= kBotTries && !won && error.empty(); ++seed) {
                BalanceRun run;
                if (PlayBalanceRun(contentDir, i, BalanceMode::Win, seed, run, error) != kExitOk) break;
                won = run.won;
            }
            ++played;
            // A level without a file is named by its place counted from one, so index 0 reads
            // "level 1 of the list".
            const std::string file = levels[i].empty() ? fmt::format("level {} of the list", i + 1) : levels[i];
            if (!error.empty())
                problems.push_back(file + ": cannot be played: " + error);
            else if (!won)
                problems.push_back(fmt::format("{}: the bot playing to win lost it {} times out of {}; nobody may be able to "
                                               "win this level",
                                               file, kBotTries, kBotTries));
        }
    }
    // Problems go to `out` and their count to `err`, so the list can be redirected without the
    // summary.
    for (const std::string& p : problems) out << p << "\n";
    if (!problems.empty()) {
        err << "tilefall: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << contentDir << "\n";
        return kExitContent;
    }
    // Reached only without problems, so the number of levels played is also the number won.
    out << fmt::format("{}: content is clean; {} levels loaded and won by the bot\n", contentDir, played);
    return kExitOk;
}

}  // namespace tf
