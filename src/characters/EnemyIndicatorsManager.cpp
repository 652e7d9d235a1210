/*
 * Gets a name for a runner's tag from the scene's name picker, handing it the names already worn;
 * without a picker the name is empty.
 */
#include "characters/EnemyIndicatorsManager.h"

#include "characters/Enemy.h"
#include "characters/RandomNameAndCountryPicker.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace tf {

std::string EnemyIndicatorsManager::GetRandomIndicator() {
    RandomNameAndCountryPicker* picker = RandomNameAndCountryPicker::Instance.Get();
    if (!picker) {
        Log::Warning("EnemyIndicatorsManager - no name picker in the scene, the tag stays empty");
        return {};
    }
    return picker->GetRandomPlayerInfo(NamesInUse()).playerName;
}

std::vector<std::string> EnemyIndicatorsManager::NamesInUse() const {
    std::vector<std::string> names;
    // Collected afresh from the scene on each call, so no separate record of names has to follow
    // runners coming and going.
    for (const Enemy* enemy : GetScene().FindObjectsOfType<Enemy>())
        if (const Text* tag = enemy->enemyIndicator.Get(); tag && !tag->text.empty()) names.push_back(tag->text);
    return names;
}

}  // namespace tf
