// The game's one configuration asset and its sections, authored in content/config/GameConfig.json,
// and the variant asset whose values replace part of it. Run-time cursors move in memory only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/assets/Assets.h"

namespace tf {

class Template;
class Sprite;

struct LevelSystem {
    std::vector<const Template*> LevelPrefabs;
    std::vector<const Template*> OldLevelPrefabs;
    int32_t CurrentLevelPrefabIndex = 0;
    // Worked out when the levels are checked at load, never authored: the most tiles any level
    // keeps standing at its end.
    int32_t largestWinningSet = 0;
    // The entry at CurrentLevelPrefabIndex, or none when the index lies outside the list.
    const Template* GetCurrentLevelPrefab() const;
    void Reflect(FieldReader& f);
};

struct CameraBehaviour {
    void Reflect(FieldReader& f) {}
};

struct InputSystem {
    float speedMotion = 180;
    float speedRotation = 12;
    void Reflect(FieldReader& f);
};

struct GameSettings {
    float delayPlatformDis = 0.5f;
    float targetScale = 1.4f;
    float timeForScaling = 0.5f;
    float delayAfterScaling = 1.0f;
    float timeForRotationToCamera = 0.5f;
    float targetFieldOfView = 40;
    float timeForSetFieldOfView = 1;
    int32_t easeForFieldOfView = 2;  // ease code (InSine)
    float enemyRotationSpeed = 10;
    float enemyMotionSpeed = 3;
    void Reflect(FieldReader& f);
};

struct RailsDropSettings {
    std::vector<const Template*> railsDropObjects;
    int32_t railsDropIndex = 0;
    void Reflect(FieldReader& f);
};

struct PiggyBankSettings {
    int32_t piggyBankSize = 500;
    int32_t coinReward = 10;
    void Reflect(FieldReader& f);
};

struct RailsChestRoomSettings {
    std::vector<int32_t> orderDrop;
    int32_t orderIndex = 0;
    std::vector<const Template*> orderDropObjects;
    int32_t orderDropObjectsIndex = 0;
    std::vector<Sprite*> imagesForBestReward;
    int32_t minCoinsReward = 10;
    int32_t maxCoinsReward = 50;
    void Reflect(FieldReader& f);
};

struct DailyRewardSettings {
    int32_t dayIndex = 0;
    std::vector<int32_t> coinsReward;
    std::vector<const Template*> dropItems;
    std::vector<Sprite*> itemsImages;
    int32_t dropIndex = 0;
    std::vector<Sprite*> roomsIcons;
    int32_t roomIndex = 0;
    void Reflect(FieldReader& f);
};

struct TutorialSettings {
    bool isTutorialEnabled = true;
    float repeatTime = 6;
    void Reflect(FieldReader& f);
};

struct Other {
    bool enableTheCursor = false;
    float cursorAnimCoef = 1;
    int32_t coinMultiplier = 1;
    int32_t SkinPercentPerLevel = 25;
    int32_t LevelsPerTheme = 5;
    int32_t DefaultCoinsPerLevel = 50;
    void Reflect(FieldReader& f);
};

class GameConfig : public SingletonScriptableObject<GameConfig> {
public:
    tf::LevelSystem Levels;
    tf::CameraBehaviour CameraBehaviour;
    tf::InputSystem InputSystem;
    tf::GameSettings GameSettings;
    tf::RailsDropSettings RailsDropSettings;
    tf::PiggyBankSettings PiggyBankSettings;
    tf::RailsChestRoomSettings RailsChestRoomSettings;
    tf::DailyRewardSettings DailyRewardSettings;
    tf::TutorialSettings TutorialSettings;
    tf::Other Other;

    void Reflect(FieldReader& f) override;
    // What the game relies on beyond field types: a non-empty level list, cursors inside their
    // arrays, at least one level per theme, non-negative timings.
    void Validate(LoadErrors& errors) const;
};

struct LevelSystemVarient {
    std::vector<const Template*> LevelPrefabs;
    int32_t CurrentLevelPrefabIndex = 0;
    const Template* GetCurrentLevelPrefab() const;
    void Reflect(FieldReader& f);
};
struct CameraBehaviourVarient {
    void Reflect(FieldReader& f) {}
};
struct InputSystemVarient {
    void Reflect(FieldReader& f) {}
};
struct RailsDropSettingsVarient {
    std::vector<const Template*> railsDropObjects;
    int32_t railsDropIndex = 0;
    void Reflect(FieldReader& f);
};
struct PiggyBankSettingsVarient {
    int32_t piggyBankSize = 500;
    int32_t coinReward = 10;
    void Reflect(FieldReader& f);
};
struct OtherVarient {
    bool enableTheCursor = false;
    float cursorAnimCoef = 1;
    void Reflect(FieldReader& f);
};

// One alternative configuration, applied over GameConfig by the variant service. A variant file
// names only what it changes: everything it leaves out starts as the configuration asset's
// authored value, so applying a variant never blanks a section it does not mention.
class GameConfigVar : public ScriptableObject {
public:
    tf::LevelSystemVarient LevelsVarient;
    tf::CameraBehaviourVarient CameraBehaviourVarient;
    tf::InputSystemVarient InputSystemVarient;
    tf::RailsDropSettingsVarient RailsDropSettingsVarient;
    tf::PiggyBankSettingsVarient PiggyBankSettingsVarient;
    tf::OtherVarient OtherVarient;
    void Reflect(FieldReader& f) override;
    // The values the variant starts from before its file is read: those of `base`.
    void TakeDefaultsFrom(const GameConfig& base);
    // The same promises GameConfig keeps for the fields a variant replaces.
    void Validate(LoadErrors& errors) const;
};

// The variants a player can be put in, authored in content/config/variants.json. A variant's
// number is its position in `gameConfigVars`, and players keep their number across versions of the
// game, so the list only ever grows at its end.
class GameConfigVarList : public ScriptableObject {
public:
    bool isItEnabled = false;
    // The variant number reported while variants are off.
    int32_t gameConfigVarIndex = 0;
    // File names (without ".json") under config/variants/.
    std::vector<std::string> gameConfigVars;
    // Each variant's share of new players in whole percent, parallel to gameConfigVars; 100 in all.
    std::vector<int32_t> dropChance;
    // The loaded variants, parallel to gameConfigVars; a name listed twice is one variant.
    std::vector<GameConfigVar*> variants;
    void Reflect(FieldReader& f) override;
    void Validate(LoadErrors& errors) const;
};

// Reads <configDir>/variants.json and every variant it names from <configDir>/variants/, each over
// the values of `base`, and checks them; faults go to `errors` with file, field and reason. Levels
// that only a variant plays are checked like the base list, and `base.Levels.largestWinningSet`
// grows to cover them. Without a variants.json there are no variants and nothing is reported.
// `checkLevels` false leaves those levels to a check already made (largestWinningSet included).
GameConfigVarList* LoadGameConfigVariants(Assets& assets, const std::filesystem::path& configDir, GameConfig& base,
                                          LoadErrors& errors, bool checkLevels = true);

}  // namespace tf
