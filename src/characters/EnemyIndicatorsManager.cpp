#include "characters/EnemyIndicatorsManager.h"

#include "characters/RandomNameAndCountryPicker.h"
#include "platform/log/Log.h"

namespace tf {

std::string EnemyIndicatorsManager::GetRandomIndicator() {
    RandomNameAndCountryPicker* picker = RandomNameAndCountryPicker::Instance.Get();
    if (!picker) {
        Log::Warning("EnemyIndicatorsManager - no name picker in the scene, the tag stays empty");
        return {};
    }
    return picker->GetRandomPlayerInfo().playerName;
}

}  // namespace tf
