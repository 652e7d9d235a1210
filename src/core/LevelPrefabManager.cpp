#include "core/LevelPrefabManager.h"

#include <string>

#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace tf {

void LevelPrefabManagerBase::CreateLevel(bool isRestart) {
    // The old copy goes first and at once, so the scene never holds two levels and every lookup
    // by type finds the new level's components.
    if (LevelPrefab* old = CurrentLevelPrefab.Get()) GetScene().DestroyImmediate(old->GetGameObject());
    CurrentLevelPrefab = nullptr;
    GameConfig* config = GameConfig::Instance();
    const Template* tpl = config ? config->Levels.GetCurrentLevelPrefab() : nullptr;
    if (!tpl) {
        Log::Error("GameManager - no level definition at index " +
                   std::to_string(config ? config->Levels.CurrentLevelPrefabIndex : -1));
        return;
    }
    GameObject* root = Instantiate(GetScene(), *tpl);
    LevelPrefab* level = root ? root->GetComponent<LevelPrefab>() : nullptr;
    if (!level) {
        Log::Error("GameManager - the level template \"" + tpl->name + "\" has no LevelPrefab on its root");
        return;
    }
    CurrentLevelPrefab = Ref<LevelPrefab>(level);
}

void LevelPrefabManager::CreateLevel(bool isRestart) { LevelPrefabManagerBase::CreateLevel(isRestart); }

}  // namespace tf
