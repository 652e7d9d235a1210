#include "core/GameConfig.h"

#include "platform/assets/FieldReader.h"

namespace tf {

const Template* LevelSystem::GetCurrentLevelPrefab() const {
    if (CurrentLevelPrefabIndex < 0 || CurrentLevelPrefabIndex >= static_cast<int32_t>(LevelPrefabs.size()))
        return nullptr;
    return LevelPrefabs[CurrentLevelPrefabIndex];
}

const Template* LevelSystemVarient::GetCurrentLevelPrefab() const {
    if (CurrentLevelPrefabIndex < 0 || CurrentLevelPrefabIndex >= static_cast<int32_t>(LevelPrefabs.size()))
        return nullptr;
    return LevelPrefabs[CurrentLevelPrefabIndex];
}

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
void CursorInside(LoadErrors& e, const std::string& file, const char* field, int32_t cursor, size_t size,
                  bool emptyAllowed) {
    if (size == 0 && emptyAllowed && cursor == 0) return;
    if (cursor < 0 || static_cast<size_t>(cursor) >= size)
        e.Add(file, field,
              "the cursor " + std::to_string(cursor) + " lies outside its list of " + std::to_string(size) + " entries");
}
void NotNegative(LoadErrors& e, const std::string& file, const char* field, float v) {
    if (v < 0) e.Add(file, field, "must not be negative, got " + std::to_string(v));
}
}  // namespace

void GameConfig::Validate(LoadErrors& e) const {
    if (Levels.LevelPrefabs.empty())
        e.Add(file, "Levels.LevelPrefabs", "the level list is empty; the game needs at least one level");
    else
        CursorInside(e, file, "Levels.CurrentLevelPrefabIndex", Levels.CurrentLevelPrefabIndex, Levels.LevelPrefabs.size(),
                     false);
    for (size_t i = 0; i < Levels.LevelPrefabs.size(); ++i)
        if (!Levels.LevelPrefabs[i]) e.Add(file, "Levels.LevelPrefabs[" + std::to_string(i) + "]", "is missing");
    if (Other.LevelsPerTheme < 1)
        e.Add(file, "Other.LevelsPerTheme", "must be at least 1, got " + std::to_string(Other.LevelsPerTheme));
    CursorInside(e, file, "RailsDropSettings.railsDropIndex", RailsDropSettings.railsDropIndex,
                 RailsDropSettings.railsDropObjects.size(), true);
    CursorInside(e, file, "RailsChestRoomSettings.orderIndex", RailsChestRoomSettings.orderIndex,
                 RailsChestRoomSettings.orderDrop.size(), true);
    CursorInside(e, file, "RailsChestRoomSettings.orderDropObjectsIndex", RailsChestRoomSettings.orderDropObjectsIndex,
                 RailsChestRoomSettings.orderDropObjects.size(), true);
    if (RailsChestRoomSettings.imagesForBestReward.size() != RailsChestRoomSettings.orderDropObjects.size())
        e.Add(file, "RailsChestRoomSettings.imagesForBestReward", "must have one picture per entry of orderDropObjects");
    if (RailsChestRoomSettings.minCoinsReward > RailsChestRoomSettings.maxCoinsReward)
        e.Add(file, "RailsChestRoomSettings.minCoinsReward", "is greater than maxCoinsReward");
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
    if (g.targetFieldOfView <= 0 || g.targetFieldOfView >= 180)
        e.Add(file, "GameSettings.targetFieldOfView", "must lie between 0 and 180 degrees");
}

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
void GameConfigVar::Reflect(FieldReader& f) {
    f.Record("LevelsVarient", LevelsVarient);
    f.Record("CameraBehaviourVarient", CameraBehaviourVarient);
    f.Record("InputSystemVarient", InputSystemVarient);
    f.Record("RailsDropSettingsVarient", RailsDropSettingsVarient);
    f.Record("PiggyBankSettingsVarient", PiggyBankSettingsVarient);
    f.Record("OtherVarient", OtherVarient);
}

}  // namespace tf
