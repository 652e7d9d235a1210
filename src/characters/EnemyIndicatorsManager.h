// Hands out the names shown on the computer runners' tags.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class EnemyIndicatorsManager : public Component {
public:
    const char* TypeName() const override { return "EnemyIndicatorsManager"; }
    std::string GetRandomIndicator();
};

}  // namespace tf
