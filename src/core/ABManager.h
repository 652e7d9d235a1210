// The configuration-variant service: puts each player in one of the authored variants by weight the
// first time the game starts, keeps the number in the progress store, and copies that variant over
// the configuration asset at every start, before the first level is chosen. The variant number
// goes out with every level event so the variants can be compared.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/random/Random.h"
#include "platform/scene/Component.h"

namespace tf {

class GameConfigVar;

class ABManager : public Component {
public:
    static constexpr const char* GAME_CONFIG_VARIANT = "GameConfigVariant";
    static constexpr int kPoolSize = 100;

    // Authored in content/config/variants.json; taken from there when the service wakes.
    std::vector<GameConfigVar*> gameConfigVars;
    std::vector<int32_t> dropChance;
    bool isItEnabled = false;
    // The variant in force; before any draw it holds its authored value.
    int32_t gameConfigVarIndex = 0;
    // The draw pool: each variant owns as many slots as its weight.
    std::array<GameConfigVar*, kPoolSize> allRandomVars{};

    const char* TypeName() const override { return "ABManager"; }
    void Awake() override;

    int32_t GameConfigIndex() const { return gameConfigVarIndex; }
    // Puts the player in variant `value`: applies it and stores its number.
    void GameConfigIndex(int32_t value);
    int32_t GameConfigfSavedIndex() const;
    void GameConfigfSavedIndex(int32_t value);

    // A draw is due when no usable variant number is stored: none at all, or one that names no
    // variant of the list (a store from a build with other variants).
    bool NeedToOverwrite() const;
    void InitGameConfigVar();
    void DefineGameConfigVar();
    void GameConfigOverwrite();
    // Maintenance: forgets the stored variant, so the next start draws again.
    void ClearGameConfigSavedIndex();

    // The whole start-up step: nothing when variants are off; else a first draw, or the stored
    // variant applied again.
    void ApplyVariantAtStart();
    // The same step cut where the level sequence's start calls it: fill the pool, then draw (which
    // applies and stores the variant drawn), or apply the stored variant.
    void FillVariantPool() { InitGameConfigVar(); }
    void DrawVariant();
    void ApplyStoredVariant() { GameConfigIndex(GameConfigfSavedIndex()); }

private:
    // Takes the authored variant list from the loaded content, once; without one the fields keep
    // whatever they were given.
    void TakeAuthoredList();
    Random& Rng();

    bool authoredTaken = false;
    std::optional<Random> random;
};

}  // namespace tf
