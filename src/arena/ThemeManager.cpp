#include "arena/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

namespace tf {

namespace {

// The level's place in its theme as a fraction, in single precision like every rule built on it:
// 4 / 5 + 0.2 must come out as exactly 1, which it does in floats.
float PlaceInTheme(int32_t n, int32_t levelsPerTheme) {
    const float x = static_cast<float>(n % levelsPerTheme) / static_cast<float>(levelsPerTheme);
    return x - std::floor(x);
}

// A plain search: asking whether a level is a bonus level must not conjure up a store.
int32_t CurrentCounter(Scene& scene) {
    StorageManager* store = scene.FindObjectOfType<StorageManager>();
    return store ? store->CurrentLevelIndex() : 0;
}

// 0 when the configuration cannot be read, which every caller treats as "no themes".
int32_t LevelsPerTheme() {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->Other.LevelsPerTheme : 0;
}

}  // namespace

void ThemeManager::Reflect(FieldReader& f) {
    f.Field("OrderedThemePrefabs", OrderedThemePrefabs);
    f.Field("ProgressBar", ProgressBar);
    f.Field("MaxPoint", MaxPoint);
    f.Field("MinPoint", MinPoint);
    if (OrderedThemePrefabs.empty()) f.Error("OrderedThemePrefabs", "at least one theme is needed");
    for (size_t i = 0; i < OrderedThemePrefabs.size(); ++i)
        if (!OrderedThemePrefabs[i])
            f.Error("OrderedThemePrefabs[" + std::to_string(i) + "]", "names no theme template");
}

bool ThemeManager::IsBonusCounter(int32_t n, int32_t levelsPerTheme) {
    if (levelsPerTheme < 1 || n < 0) return false;
    return static_cast<int32_t>(std::floor(PlaceInTheme(n, levelsPerTheme) + 0.2f)) == 1;
}

int32_t ThemeManager::ThemeNumber(int32_t n, int32_t levelsPerTheme, int32_t themeCount) {
    if (levelsPerTheme < 1 || themeCount < 1 || n < 0) return -1;
    return (n / levelsPerTheme) % themeCount;
}

float ThemeManager::ProgressWidth(int32_t n, int32_t levelsPerTheme, float minPoint, float maxPoint) {
    if (levelsPerTheme < 1 || n < 0) return minPoint;
    const float t = std::clamp(PlaceInTheme(n, levelsPerTheme) + 0.2f, 0.0f, 1.0f);
    return minPoint + (maxPoint - minPoint) * t;
}

bool ThemeManager::IsBonusLevel() const { return IsBonusCounter(CurrentCounter(GetScene()), LevelsPerTheme()); }

bool ThemeManager::IsBonusLevelWinAnalytics() const {
    const int32_t levels = LevelsPerTheme();
    if (levels < 1) return false;
    // With one level per theme the rule looks at the counter itself (1 mod 1 is 0).
    return IsBonusCounter(CurrentCounter(GetScene()) - (1 % levels), levels);
}

void ThemeManager::CreateThemeObject(int32_t /*index*/, Transform* parent) {
    const int32_t levels = LevelsPerTheme();
    if (levels < 1) {
        Log::Warning("ThemeManager - Other.LevelsPerTheme is " + std::to_string(levels) +
                     "; no theme scenery and no progress");
        return;
    }
    const int32_t n = CurrentCounter(GetScene());

    const int32_t t = ThemeNumber(n, levels, static_cast<int32_t>(OrderedThemePrefabs.size()));
    const Template* theme = t >= 0 ? OrderedThemePrefabs[t] : nullptr;
    if (!theme) {
        Log::Warning("ThemeManager - '" + GetGameObject()->name + "' has no theme for level counter " +
                     std::to_string(n) + "; the level has no scenery");
    } else if (!parent) {
        // Scenery without a level to carry it would pile up level after level.
        Log::Warning("ThemeManager - no level to place the theme '" + theme->name + "' under");
    } else {
        SpawnOptions options;
        options.parent = parent->GetGameObject();
        Instantiate(GetScene(), *theme, options);
    }

    if (RectTransform* bar = ProgressBar.Get()) bar->sizeDelta.x = ProgressWidth(n, levels, MinPoint, MaxPoint);
}

}  // namespace tf
