// The environment themes: which scenery surrounds the level, how far the theme progress bar is
// filled, and which levels are bonus levels (the last fifth of every theme).
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tf {

class RectTransform;
class Template;

class ThemeManager : public Component {
public:
    std::vector<const Template*> OrderedThemePrefabs;  // the themes' scenery, in the order they follow
    Ref<RectTransform> ProgressBar;                     // fill of the theme progress bar; its width is set
    float MaxPoint = 0;                                 // fill width at the end of a theme
    float MinPoint = 0;                                 // fill width at the start of a theme

    const char* TypeName() const override { return "ThemeManager"; }
    void Reflect(FieldReader& f) override;

    // For the level being played.
    bool IsBonusLevel() const;
    // For the level just completed, once the counter has been advanced past it.
    bool IsBonusLevelWinAnalytics() const;
    // Places the current theme's scenery under `parent` (the level copy) and sets the progress
    // bar. `index`, the level's own theme number, is not used: the counter decides the theme.
    void CreateThemeObject(int32_t index, Transform* parent);

    // The rules on a counter `n` and `levelsPerTheme` L, apart so they can be checked on their own.
    static bool IsBonusCounter(int32_t n, int32_t levelsPerTheme);
    // Entry of a list of `themeCount` themes for counter `n`; -1 when there is nothing to choose.
    static int32_t ThemeNumber(int32_t n, int32_t levelsPerTheme, int32_t themeCount);
    // Fill width for counter `n`: 20 % of the way on a theme's first level, full from its bonus part on.
    static float ProgressWidth(int32_t n, int32_t levelsPerTheme, float minPoint, float maxPoint);
};

}  // namespace tf
