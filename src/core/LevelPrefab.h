// The level definition: the component on the root of every level template. A live copy exists
// per level; it carries the floor, the controller and the task components of that level.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Platform;
class Material;
class Sprite;
class Template;

enum class LvlType : int32_t { ColorTask = 0, WordTask = 1, PlayerColorTask = 2, MathematicalTask = 3, ImageTask = 4 };
enum class ColorLvlTaskType : int32_t { PlatformColorImage = 0, TextColor = 1 };

const char* LvlTypeName(LvlType type);

class LevelPrefab : public Component {
public:
    std::vector<Ref<GameObject>> generatedPlatforms;
    std::vector<Ref<Platform>> platformsInf;
    float minutesForTask = 0;
    float secondsForTask = 20;
    LvlType lvlType = LvlType::ColorTask;
    std::string taskDescription;
    int32_t EnvironmentThemeIndex = 0;
    Sprite* taskSprite = nullptr;
    Material* aimMaterial = nullptr;
    Color aimUIColor = Color::White();
    ColorLvlTaskType colorLvlTaskType = ColorLvlTaskType::PlatformColorImage;
    std::string textColorDescription;
    std::string aimWord;
    Material* playerMaterial = nullptr;
    Material* aimPlayerMaterial = nullptr;
    const Template* playerTrail = nullptr;
    Color textColor = Color::White();
    std::string mathTaskDescription;
    int32_t correctMathAnswer = 0;

    const char* TypeName() const override { return "LevelPrefab"; }
    void Reflect(FieldReader& f) override;
};

}  // namespace tf
