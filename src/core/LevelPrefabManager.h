// Keeps the live copy of the current level definition: creating a level destroys the old copy at
// once and instantiates the chosen definition in its place.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class LevelPrefab;

class LevelPrefabManagerBase : public Component {
public:
    Ref<LevelPrefab> CurrentLevelPrefab;
    virtual void CreateLevel(bool isRestart);
};

class LevelPrefabManager : public LevelPrefabManagerBase {
public:
    const char* TypeName() const override { return "LevelPrefabManager"; }
    void CreateLevel(bool isRestart) override;
};

}  // namespace tf
