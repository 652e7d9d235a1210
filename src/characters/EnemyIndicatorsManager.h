// Hands out the names shown on the computer runners' tags, a name no runner in the scene wears
// yet (while the names file has one to spare).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class EnemyIndicatorsManager : public Component {
public:
    const char* TypeName() const override { return "EnemyIndicatorsManager"; }
    std::string GetRandomIndicator();
    // The names on the tags of the computer runners now in the scene (unnamed ones left out).
    std::vector<std::string> NamesInUse() const;
};

}  // namespace tf
