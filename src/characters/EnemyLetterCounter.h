// A computer runner's own progress through the level's word. It sits on the part of the runner
// that touches the tiles; the runner that spells the word first stops the race, walks onto its
// last tile and keeps only that one.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Enemy;
class LevelPrefab;
class Platform;

class EnemyLetterCounter : public Component {
public:
    Ref<Enemy> currentEnemy;
    std::vector<char> wordsLetters;
    int32_t letterIndex = 0;
    Ref<Platform> lastPlatform;

    const char* TypeName() const override { return "EnemyLetterCounter"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    void Init();
    void CheckLetterPlatform(char letter, Platform* currentPlatform);
    void StopSearching();
    void EnemyWin();
    void RemoveAllPlatforms(Platform* exceptThisPlatform);
    void EnemyGoToLastPlatform();
    void StayStill();

private:
    LevelPrefab* OwnLevel();
    Ref<LevelPrefab> ownLevel;
};

}  // namespace tf
