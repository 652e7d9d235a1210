// The environment themes: which scenery surrounds the level, how far the theme progress bar is
// filled, and which levels are bonus levels.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class ThemeManager : public Component {
public:
    const char* TypeName() const override { return "ThemeManager"; }
    void CreateThemeObject(int32_t index, Transform* parent) {}
    bool IsBonusLevel() const { return false; }
};

}  // namespace tf
