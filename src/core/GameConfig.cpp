/*
 * Maps the configuration sections onto JSON keys, checks the values that were read, and builds the
 * variants on top of the base configuration. Each Reflect hands its members to a FieldReader
 * together with their key, and the two top-level configs pass their sections on as nested records.
 * Validate runs on values already read and adds its findings to a LoadErrors list instead of
 * stopping at the first. LoadGameConfigVariants ties these together: it reads the list, copies
 * base values into each new variant, reads the variant's file over them and validates the outcome.
 * The base must therefore be filled in before variants are loaded.
 */
#include "core/GameConfig.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/LevelValidation.h"
#include "platform/assets/FieldReader.h"

namespace tf {

// Tests both ends of the range, so an empty list gives nullptr even with the default index 0. An
// entry inside the range can itself be null until Validate has passed, so callers test the result
// in either case.
const Template* LevelSystem::GetCurrentLevelPrefab() const {
    if (CurrentLevelPrefabIndex < 0 || CurrentLevelPrefabIndex >= static_cast<int32_t>(LevelPrefabs.size()))
        return nullptr;
    return LevelPrefabs[CurrentLevelPrefabIndex];
}

// Applies the same range rule to the variant's own list and index; neither falls back to the base
// configuration here, because the base values were already copied in at load.
const Template* LevelSystemVarient::GetCurrentLevelPrefab() const {
    if (CurrentLevelPrefabIndex < 0 || CurrentLevelPrefabIndex >= static_cast<int32_t>(LevelPrefabs.size()))
        return nullptr;
    return LevelPrefabs[CurrentLevelPrefabIndex];
}

// largestWinningSet is left out on purpose: it is computed while levels are checked, so a key for
// it must not be added here.
void LevelSystem::Reflect(FieldReader& f) {
    f.Field("LevelPrefabs", LevelPrefabs);
    f.Field("OldLevelPrefabs", OldLevelPrefabs);
    f.Field("CurrentLevelPrefabIndex", CurrentLevelPrefabIndex);
}

void InputSystem::Reflect(FieldReader& f) {
    f.Field("speedMotion", speedMotion);
    f.Field("speedRotation", speedRotation);
}

void GameSettings::Reflect(FieldReader& f) {
    f.Field("delayPlatformDis", delayPlatformDis);
    f.Field("targetScale", targetScale);
    f.Field("timeForScaling", timeForScaling);
    f.Field("delayAfterScaling", delayAfterScaling);
    f.Field("timeForRotationToCamera", timeForRotationToCamera);
    f.Field("targetFieldOfView", targetFieldOfView);
    f.Field("timeForSetFieldOfView", timeForSetFieldOfView);
    // The member is a plain integer, but it goes through EaseCode instead of Field because it
    // holds an ease code and not a free number.
    f.EaseCode("easeForFieldOfView", easeForFieldOfView);
    f.Field("enemyRotationSpeed", enemyRotationSpeed);
    f.Field("enemyMotionSpeed", enemyMotionSpeed);
}

void RailsDropSettings::Reflect(FieldReader& f) {
    f.Field("railsDropObjects", railsDropObjects);
    f.Field("railsDropIndex", railsDropIndex);
}

void PiggyBankSettings::Reflect(FieldReader& f) {
    f.Field("piggyBankSize", piggyBankSize);
    f.Field("coinReward", coinReward);
}

void RailsChestRoomSettings::Reflect(FieldReader& f) {
    f.Field("orderDrop", orderDrop);
    f.Field("orderIndex", orderIndex);
    f.Field("orderDropObjects", orderDropObjects);
    f.Field("orderDropObjectsIndex", orderDropObjectsIndex);
    f.Field("imagesForBestReward", imagesForBestReward);
    f.Field("minCoinsReward", minCoinsReward);
    f.Field("maxCoinsReward", maxCoinsReward);
}

void DailyRewardSettings::Reflect(FieldReader& f) {
    f.Field("dayIndex", dayIndex);
    f.Field("coinsReward", coinsReward);
    f.Field("dropItems", dropItems);
    f.Field("itemsImages", itemsImages);
    f.Field("dropIndex", dropIndex);
    f.Field("roomsIcons", roomsIcons);
    f.Field("roomIndex", roomIndex);
}

void TutorialSettings::Reflect(FieldReader& f) {
    f.Field("isTutorialEnabled", isTutorialEnabled);
    f.Field("repeatTime", repeatTime);
}

void Other::Reflect(FieldReader& f) {
    f.Field("enableTheCursor", enableTheCursor);
    f.Field("cursorAnimCoef", cursorAnimCoef);
    f.Field("coinMultiplier", coinMultiplier);
    f.Field("SkinPercentPerLevel", SkinPercentPerLevel);
    f.Field("LevelsPerTheme", LevelsPerTheme);
    f.Field("DefaultCoinsPerLevel", DefaultCoinsPerLevel);
}

void GameConfig::Reflect(FieldReader& f) {
    f.Record("Levels", Levels);
    f.Record("CameraBehaviour", CameraBehaviour);
    f.Record("InputSystem", InputSystem);
    f.Record("GameSettings", GameSettings);
    f.Record("RailsDropSettings", RailsDropSettings);
    f.Record("PiggyBankSettings", PiggyBankSettings);
    f.Record("RailsChestRoomSettings", RailsChestRoomSettings);
    f.Record("DailyRewardSettings", DailyRewardSettings);
    f.Record("TutorialSettings", TutorialSettings);
    f.Record("Other", Other);
}

namespace {
// Reports a cursor that is not an index into its list. For a list of 3, cursors 0 to 2 pass and 3
// is reported. With emptyAllowed, an empty list passes only with cursor 0, the resting value;
// cursor 1 on an empty list is still reported.
void CursorInside(LoadErrors& e, const std::string& file, const char* field, int32_t cursor, size_t size,
                  bool emptyAllowed) {
    if (size == 0 && emptyAllowed && cursor == 0) return;
    if (cursor < 0 || static_cast<size_t>(cursor) >= size)
        e.Add(file, field,
              "the cursor " + std::to_string(cursor) + " lies outside its list of " + std::to_string(size) + " entries");
}
// Zero passes, so a delay or duration may be switched off by setting it to 0.
void NotNegative(LoadErrors& e, const std::string& file, const char* field, float v) {
    if (v < 0) e.Add(file, field, "must not be negative, got " + std::to_string(v));
}
}  // namespace

// Changes nothing in the configuration and runs through every check, so one load can list several
// faults at once. Each message carries the file and the dotted path of the field, which must be
// kept in step with the keys used in Reflect.
void GameConfig::Validate(LoadErrors& e) const {
    // An empty list gets its own message and skips the cursor check, which would otherwise report
    // the same fault a second time.
    if (Levels.LevelPrefabs.empty())
        e.Add(file, "Levels.LevelPrefabs", "the level list is empty; the game needs at least one level");
    else
        CursorInside(e, file, "Levels.CurrentLevelPrefabIndex", Levels.CurrentLevelPrefabIndex, Levels.LevelPrefabs.size(),
                     false);
    // The size of the list says nothing about its entries: a slot can exist and hold a null
    // template, so each one is tested and named by its position.
    for (size_t i = 0; i < Levels.LevelPrefabs.size(); ++i)
        if (!Levels.LevelPrefabs[i]) e.Add(file, "Levels.LevelPrefabs[" + std::to_string(i) + "]", "is missing");
    if (Other.LevelsPerTheme < 1)
        e.Add(file, "Other.LevelsPerTheme", "must be at least 1, got " + std::to_string(Other.LevelsPerTheme));
    // These lists are optional, hence emptyAllowed is true: a configuration without rail drops
    // passes as long as the cursor stays at 0.
    CursorInside(e, file, "RailsDropSettings.railsDropIndex", RailsDropSettings.railsDropIndex,
                 RailsDropSettings.railsDropObjects.size(), true);
    CursorInside(e, file, "RailsChestRoomSettings.orderIndex", RailsChestRoomSettings.orderIndex,
                 RailsChestRoomSettings.orderDrop.size(), true);
    CursorInside(e, file, "RailsChestRoomSettings.orderDropObjectsIndex", RailsChestRoomSettings.orderDropObjectsIndex,
                 RailsChestRoomSettings.orderDropObjects.size(), true);
    // The two lists are parallel, entry i of one belonging to entry i of the other, so their
    // lengths must match. Two empty lists pass.
    if (RailsChestRoomSettings.imagesForBestReward.size() != RailsChestRoomSettings.orderDropObjects.size())
        e.Add(file, "RailsChestRoomSettings.imagesForBestReward", "must have one picture per entry of orderDropObjects");
    // Equal bounds are accepted and describe a fixed reward; the defaults 10 and 50 pass, while 60
    // and 50 are reported.
    if (RailsChestRoomSettings.minCoinsReward > RailsChestRoomSettings.maxCoinsReward)
        e.Add(file, "RailsChestRoomSettings.minCoinsReward", "is greater than maxCoinsReward");
    // The day cursor is measured against coinsReward and the drop cursor below against dropItems,
    // so the two lists may differ in length.
    CursorInside(e, file, "DailyRewardSettings.dayIndex", DailyRewardSettings.dayIndex,
                 DailyRewardSettings.coinsReward.size(), true);
    CursorInside(e, file, "DailyRewardSettings.dropIndex", DailyRewardSettings.dropIndex,
                 DailyRewardSettings.dropItems.size(), true);
    if (DailyRewardSettings.itemsImages.size() != DailyRewardSettings.dropItems.size())
        e.Add(file, "DailyRewardSettings.itemsImages", "must have one picture per entry of dropItems");
    if (PiggyBankSettings.piggyBankSize < 0) e.Add(file, "PiggyBankSettings.piggyBankSize", "must not be negative");
    if (PiggyBankSettings.coinReward < 0) e.Add(file, "PiggyBankSettings.coinReward", "must not be negative");
    const auto& g = GameSettings;
    NotNegative(e, file, "GameSettings.delayPlatformDis", g.delayPlatformDis);
    NotNegative(e, file, "GameSettings.timeForScaling", g.timeForScaling);
    NotNegative(e, file, "GameSettings.delayAfterScaling", g.delayAfterScaling);
    NotNegative(e, file, "GameSettings.timeForRotationToCamera", g.timeForRotationToCamera);
    NotNegative(e, file, "GameSettings.timeForSetFieldOfView", g.timeForSetFieldOfView);
    NotNegative(e, file, "GameSettings.enemyMotionSpeed", g.enemyMotionSpeed);
    NotNegative(e, file, "TutorialSettings.repeatTime", TutorialSettings.repeatTime);
    // Both ends are excluded: 0 and 180 are reported, the default 40 passes.
    if (g.targetFieldOfView <= 0 || g.targetFieldOfView >= 180)
        e.Add(file, "GameSettings.targetFieldOfView", "must lie between 0 and 180 degrees");
}

// A variant has no OldLevelPrefabs; those remain a matter of the base configuration alone.
void LevelSystemVarient::Reflect(FieldReader& f) {
    f.Field("LevelPrefabs", LevelPrefabs);
    f.Field("CurrentLevelPrefabIndex", CurrentLevelPrefabIndex);
}
void RailsDropSettingsVarient::Reflect(FieldReader& f) {
    f.Field("railsDropObjects", railsDropObjects);
    f.Field("railsDropIndex", railsDropIndex);
}
void PiggyBankSettingsVarient::Reflect(FieldReader& f) {
    f.Field("piggyBankSize", piggyBankSize);
    f.Field("coinReward", coinReward);
}
void OtherVarient::Reflect(FieldReader& f) {
    f.Field("enableTheCursor", enableTheCursor);
    f.Field("cursorAnimCoef", cursorAnimCoef);
}
// The camera and input sections have no fields of their own, yet their keys are still named here,
// so a variant file may contain them as records.
void GameConfigVar::Reflect(FieldReader& f) {
    f.Record("LevelsVarient", LevelsVarient);
    f.Record("CameraBehaviourVarient", CameraBehaviourVarient);
    f.Record("InputSystemVarient", InputSystemVarient);
    f.Record("RailsDropSettingsVarient", RailsDropSettingsVarient);
    f.Record("PiggyBankSettingsVarient", PiggyBankSettingsVarient);
    f.Record("OtherVarient", OtherVarient);
}

// Must run before Reflect, since it overwrites every field listed and would wipe out what the file
// had set. If the base has piggyBankSize 500 and coinReward 10 and the file gives only coinReward
// 20, the variant ends up with 500 and 20. The lists are copied, but their entries still point at
// the same templates as the base. A field added to a variant section needs a line here too.
void GameConfigVar::TakeDefaultsFrom(const GameConfig& base) {
    LevelsVarient.LevelPrefabs = base.Levels.LevelPrefabs;
    LevelsVarient.CurrentLevelPrefabIndex = base.Levels.CurrentLevelPrefabIndex;
    RailsDropSettingsVarient.railsDropObjects = base.RailsDropSettings.railsDropObjects;
    RailsDropSettingsVarient.railsDropIndex = base.RailsDropSettings.railsDropIndex;
    PiggyBankSettingsVarient.piggyBankSize = base.PiggyBankSettings.piggyBankSize;
    PiggyBankSettingsVarient.coinReward = base.PiggyBankSettings.coinReward;
    OtherVarient.enableTheCursor = base.Other.enableTheCursor;
    OtherVarient.cursorAnimCoef = base.Other.cursorAnimCoef;
}

// Checks the merged values, inherited ones included. A fault that came over from the base is
// therefore reported under the variant's file as well.
void GameConfigVar::Validate(LoadErrors& e) const {
    const auto& levels = LevelsVarient.LevelPrefabs;
    if (levels.empty())
        e.Add(file, "LevelsVarient.LevelPrefabs", "the level list is empty; the game needs at least one level");
    else
        CursorInside(e, file, "LevelsVarient.CurrentLevelPrefabIndex", LevelsVarient.CurrentLevelPrefabIndex,
                     levels.size(), false);
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i]) e.Add(file, "LevelsVarient.LevelPrefabs[" + std::to_string(i) + "]", "is missing");
    CursorInside(e, file, "RailsDropSettingsVarient.railsDropIndex", RailsDropSettingsVarient.railsDropIndex,
                 RailsDropSettingsVarient.railsDropObjects.size(), true);
    // Each drop template is checked for null here, just as the levels are, and named by its
    // position.
    for (size_t i = 0; i < RailsDropSettingsVarient.railsDropObjects.size(); ++i)
        if (!RailsDropSettingsVarient.railsDropObjects[i])
            e.Add(file, "RailsDropSettingsVarient.railsDropObjects[" + std::to_string(i) + "]", "is missing");
    if (PiggyBankSettingsVarient.piggyBankSize < 0)
        e.Add(file, "PiggyBankSettingsVarient.piggyBankSize", "must not be negative");
    if (PiggyBankSettingsVarient.coinReward < 0)
        e.Add(file, "PiggyBankSettingsVarient.coinReward", "must not be negative");
    NotNegative(e, file, "OtherVarient.cursorAnimCoef", OtherVarient.cursorAnimCoef);
}

void GameConfigVarList::Reflect(FieldReader& f) {
    f.Field("isItEnabled", isItEnabled);
    f.Field("gameConfigVarIndex", gameConfigVarIndex);
    f.Field("gameConfigVars", gameConfigVars);
    f.Field("dropChance", dropChance);
}

void GameConfigVarList::Validate(LoadErrors& e) const {
    // The draw deals 100 slots by weight: weights must fill them exactly, one weight per variant.
    if (dropChance.size() != gameConfigVars.size())
        e.Add(file, "dropChance",
              "has " + std::to_string(dropChance.size()) + " weights for " + std::to_string(gameConfigVars.size()) +
                  " variants; give exactly one weight per variant");
    // Summed in 64 bits so that absurdly large weights cannot overflow the total before they are
    // reported one by one below.
    int64_t sum = 0;
    bool eachInRange = true;
    for (size_t i = 0; i < dropChance.size(); ++i) {
        sum += dropChance[i];
        if (dropChance[i] < 0 || dropChance[i] > 100) {
            eachInRange = false;
            e.Add(file, "dropChance[" + std::to_string(i) + "]",
                  "a weight is a whole percent from 0 to 100, got " + std::to_string(dropChance[i]));
        }
    }
    // The total is judged only when each weight is in range, so a bad weight is not reported
    // twice. Weights 120 and -20 do add up to 100 but give two range messages; 50 and 30 give one
    // message about 80. With no weights at all, the length check above is the one that speaks.
    if (eachInRange && !dropChance.empty() && sum != 100)
        e.Add(file, "dropChance", "the weights add up to " + std::to_string(sum) + "; they must add up to exactly 100");
    // An empty list is acceptable while variants are off; only enabling them without any entry is
    // a fault.
    if (isItEnabled && gameConfigVars.empty())
        e.Add(file, "gameConfigVars", "variants are enabled but none is listed");
    // The reported number must name an existing entry even while variants are off, because that is
    // when it is used. With an empty list there is nothing to measure it against.
    if (!gameConfigVars.empty())
        CursorInside(e, file, "gameConfigVarIndex", gameConfigVarIndex, gameConfigVars.size(), false);
}

namespace {
// A variant name is a plain file name: it must not reach outside the variants folder.
bool PlainFileName(const std::string& name) {
    // Either kind of slash is refused on every platform, so "../x" and "a\\b" fail while "a..b"
    // passes. The two dot names contain no slash and need their own tests.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Returns true only with a JSON object in j, which is what the field readers work on. A file that
// parses to an array or a number is reported here with an empty field name, as the fault concerns
// the whole file.
bool ReadObject(const Assets& assets, const std::filesystem::path& file, nlohmann::json& j, LoadErrors& errors) {
    if (!assets.ReadJson(file, j, errors)) return false;
    if (j.is_object()) return true;
    errors.Add(file.string(), "", "expected a JSON object");
    return false;
}
}  // namespace

// Returns nullptr both when there is no variants.json and when it could not be read; only errors
// tells the two apart. Once the list itself has been read it is returned even if variants failed,
// so the caller must look at errors before relying on the entries. The base is not const because
// its largestWinningSet may grow.
GameConfigVarList* LoadGameConfigVariants(Assets& assets, const std::filesystem::path& configDir, GameConfig& base,
                                          LoadErrors& errors, bool checkLevels) {
    namespace fs = std::filesystem;
    const fs::path listFile = configDir / "variants.json";
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be queried counts as
    // absent.
    if (!fs::exists(listFile, ec)) return nullptr;
    nlohmann::json listJson;
    if (!ReadObject(assets, listFile, listJson, errors)) return nullptr;
    auto owned = std::make_unique<GameConfigVarList>();
    // Ownership moves to assets further down, so the raw pointer is taken now to keep filling the
    // list after the move.
    GameConfigVarList* list = owned.get();
    list->name = "variants";
    list->file = listFile.string();
    {
        FieldReader reader(listJson, list->file, "", errors, &assets, nullptr);
        list->Reflect(reader);
        reader.Finish();
    }
    assets.AddConfig<GameConfigVarList>(std::move(owned));

    // Seeded with the base's current and old levels, which counts them as checked. Only templates
    // that no earlier list has mentioned go through the level check below.
    std::set<const Template*> checkedLevels(base.Levels.LevelPrefabs.begin(), base.Levels.LevelPrefabs.end());
    checkedLevels.insert(base.Levels.OldLevelPrefabs.begin(), base.Levels.OldLevelPrefabs.end());
    std::map<std::string, GameConfigVar*> byName;
    for (size_t i = 0; i < list->gameConfigVars.size(); ++i) {
        const std::string& name = list->gameConfigVars[i];
        const std::string field = "gameConfigVars[" + std::to_string(i) + "]";
        // A repeated name reuses the object already loaded, so its file is read and reported once.
        // Only successful loads enter byName; a repeated name that failed is tried and reported
        // again.
        if (auto known = byName.find(name); known != byName.end()) {
            list->variants.push_back(known->second);
            continue;
        }
        // The slot is added before anything can fail, which keeps variants parallel to
        // gameConfigVars. For the names "a", a missing "b" and "a" again, the result is A, null,
        // A, and numbers after the gap do not shift.
        list->variants.push_back(nullptr);
        if (!PlainFileName(name)) {
            errors.Add(list->file, field, "expected the name of a file in " + (configDir / "variants").string() +
                                              ", got \"" + name + "\"");
            continue;
        }
        const fs::path file = configDir / "variants" / (name + ".json");
        if (!fs::exists(file, ec)) {
            errors.Add(list->file, field, "no variant file " + file.string());
            continue;
        }
        nlohmann::json j;
        if (!ReadObject(assets, file, j, errors)) continue;
        auto variant = std::make_unique<GameConfigVar>();
        variant->name = name;
        variant->file = file.string();
        // Defaults first, then the file, then validation: this order lets the file override the
        // base and makes the checks see the final mixture.
        variant->TakeDefaultsFrom(base);
        FieldReader reader(j, variant->file, "", errors, &assets, nullptr);
        variant->Reflect(reader);
        reader.Finish();
        variant->Validate(errors);
        for (const Template* level : variant->LevelsVarient.LevelPrefabs)
            if (checkLevels && level && checkedLevels.insert(level).second)
                base.Levels.largestWinningSet =
                    std::max(base.Levels.largestWinningSet, ValidateLevelDefinition(*level, errors));
        GameConfigVar* raw = variant.get();
        assets.AddConfig<GameConfigVar>(std::move(variant));
        byName[name] = raw;
        // Replaces the null placed above now that the variant is complete. Faults found in its
        // values do not keep it out of the list; they show up only in errors.
        list->variants.back() = raw;
    }
    // Runs last and also when single variants failed, as it judges the names, weights and cursor
    // and not the loaded objects.
    list->Validate(errors);
    return list;
}

}  // namespace tf
