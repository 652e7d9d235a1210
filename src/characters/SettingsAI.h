// The per-level tuning of the computer runners: wandering-path bounds, the chance of heading for a
// right tile and the AI kind of the level; handed to the enemy AI at level start.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

enum class LevelTypeAI : int32_t { ColorType = 0, WordType = 1, PlayerColorType = 2, MathType = 3, ImageType = 4 };

class SettingsAI : public Component {
public:
    int32_t minPathPoints = 3;
    int32_t maxPathPoints = 6;
    LevelTypeAI levelTypeAI = LevelTypeAI::ColorType;
    int32_t correctPlatformPercentChance = 50;

    const char* TypeName() const override { return "SettingsAI"; }
    void Reflect(FieldReader& f) override;
    void TransferAISettingsInf();
};

}  // namespace tf
