#include "arena/CoinSpawner.h"

#include "arena/Platform.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"

namespace tf {

// Coins a level may ask for: more than this is a typing slip, and every coin is a live object.
constexpr int32_t kMaxCoins = 200;

void CoinSpawner::Reflect(FieldReader& f) {
    f.Field("coinPrefab", coinPrefab);
    f.Field("coinQuantity", coinQuantity);
    if (coinQuantity > kMaxCoins)
        f.Error("coinQuantity", "asks for " + std::to_string(coinQuantity) + " coins; at most " +
                                    std::to_string(kMaxCoins) + " fit a level");
    if (coinQuantity > 0 && !coinPrefab) f.Error("coinPrefab", "coins need a coin template");
}

void CoinSpawner::CoinSpawnerInit() {
    if (coinQuantity <= 0 || !coinPrefab) return;
    Scene& scene = GetScene();
    const int32_t count = std::min(coinQuantity, kMaxCoins);
    allCoins.reserve(allCoins.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        GameObject* coin = Instantiate(scene, *coinPrefab, SpawnOptions{GetGameObject(), true, Vectors::Zero, IdentityRotation()});
        if (!coin) continue;
        coin->SetActive(false);
        allCoins.emplace_back(coin);
    }
}

void CoinSpawner::SetCoins() {
    if (allCoins.empty()) return;
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level || level->platformsInf.empty()) return;
    const std::vector<Ref<Platform>>& tiles = level->platformsInf;
    // The scan below redraws until it finds a free coin point; with none on the whole floor it
    // would redraw for ever, so that case leaves the coins off.
    bool anyFree = false;
    for (const auto& ref : tiles) anyFree = anyFree || (ref && ref->isItCoinPositionEmpty);
    if (!anyFree) {
        Log::Warning("CoinSpawner - no tile of '" + level->GetGameObject()->name + "' has a free coin point; no coins");
        return;
    }
    const int count = static_cast<int>(tiles.size());
    for (const auto& ref : allCoins) {
        GameObject* coin = ref.Get();
        if (!coin) continue;
        for (bool placed = false; !placed;) {
            for (int k = random.Range(0, count); k < count; ++k) {
                Platform* tile = tiles[static_cast<size_t>(k)].Get();
                if (!tile || !tile->isItCoinPositionEmpty) continue;
                tile->SetCoinOnPosition(coin);
                placed = true;
                break;
            }
        }
    }
}

}  // namespace tf
