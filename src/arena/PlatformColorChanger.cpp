/*
 * Colours the floor for a level and settles it at the end. RenewPlatformsMaterials deals materials
 * to the level's tiles. LevelColorFinish later judges each tile by its material, while the
 * player-colour task takes two steps: LevelPlayerColorFinish protects the tile under the player if
 * its colour matches, and VanishAllLeftPlatform removes the rest. The first must run before the
 * second, or the matching tile would go too. Kept tiles grow, and a result check follows once the
 * growth time is over.
 */
#include "arena/PlatformColorChanger.h"

#include <string>

#include "arena/Platform.h"
#include "characters/PlayerControl.h"
#include "core/GameConfig.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "presentation/VFXManager.h"

namespace tf {

namespace {


const GameSettings* Settings() {
    GameConfig* config = GameConfig::Instance();
    return config ? &config->GameSettings : nullptr;
}

// A tile with no dealt colour never counts as the target, even when the target is missing too.
bool HasMaterial(const Platform& tile, const Material* material) {
    return tile.platformMaterial && tile.platformMaterial == material;
}

}  // namespace

void PlatformColorChanger::Reflect(FieldReader& f) {
    f.Field("lvlMaterials", lvlMaterials);
    f.Field("platformQuantity", platformQuantity);
    f.Field("lastPlatform", lastPlatform);
    if (lvlMaterials.size() != platformQuantity.size())
        f.Error("platformQuantity", "expected one count for each of the " + std::to_string(lvlMaterials.size()) +
                                        " materials, got " + std::to_string(platformQuantity.size()));
}

void PlatformColorChanger::RenewPlatformsMaterials() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;

    if (lvlMaterials.size() != platformQuantity.size())
        Log::Warning("PlatformColorChanger - " + std::to_string(lvlMaterials.size()) + " materials but " +
                     std::to_string(platformQuantity.size()) + " counts; the unmatched ones are left out");
    std::vector<Material*> bag;
    const size_t kinds = std::min(lvlMaterials.size(), platformQuantity.size());
    // Counts of 3 and 2 put five entries in the bag; a count of 0 leaves its material out.
    for (size_t i = 0; i < kinds; ++i) bag.insert(bag.end(), platformQuantity[i], lvlMaterials[i]);

    Random random = Random::FromClock();
    Shuffle(bag, random);

    const std::vector<Ref<Platform>>& tiles = level->platformsInf;
    // Room is made here so that the snapshot at the end of the task need not allocate.
    floorSnapshot.reserve(tiles.size());
    if (bag.size() > tiles.size())
        Log::Warning("PlatformColorChanger - the counts add up to " + std::to_string(bag.size()) +
                     " tiles but the floor has " + std::to_string(tiles.size()) + "; the rest are not dealt");
    // Tiles past the bag keep the template's own colour.
    const size_t dealt = std::min(bag.size(), tiles.size());
    // SetNewMaterial compares with aimMaterial on a ColorTask level, so that must be set before
    // the deal for correctPlatform to come out right. A null material in the bag uses up its tile,
    // which keeps its colour.
    for (size_t k = 0; k < dealt; ++k)
        if (Platform* tile = tiles[k].Get()) tile->SetNewMaterial(bag[k]);
}

// The returned reference is to the one shared member, so the next call overwrites it.
const std::vector<Ref<Platform>>& PlatformColorChanger::FloorSnapshot(const std::vector<Ref<Platform>>& tiles) {
    floorSnapshot.assign(tiles.begin(), tiles.end());
    return floorSnapshot;
}

void PlatformColorChanger::LevelColorFinish(Material* targetMaterial) {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const GameSettings* s = Settings();
    if (!level || !s) return;
    VFXManager* vfx = Singleton<VFXManager>::Instance();
    const std::vector<Ref<Platform>>& tiles = FloorSnapshot(level->platformsInf);
    for (size_t i = 0; i < tiles.size(); ++i) {
        Platform* tile = tiles[i].Get();
        if (!tile) continue;
        // A null target matches no tile, so the whole floor is sent to removal and no check starts
        // from here.
        if (!HasMaterial(*tile, targetMaterial)) {
            tile->RemoveCurrentPlatform(s->delayPlatformDis);
            continue;
        }
        // Every kept tile runs its own result check; the controller acts on the first outcome only.
        if (vfx) vfx->SetHighlightEffect(tile->GetTransform());
        tile->ScaleCurrentPlatform(s->timeForScaling, s->targetScale);
        DelayForPlatformScaling();
    }
}

void PlatformColorChanger::IdentifyLastPlatform(Transform& playerTr) {
    RaycastHit hit;
    // The ray runs along the player's own down direction. A miss, or a hit on something that is no
    // tile, leaves lastPlatform as it was, so the tile found earlier still counts.
    if (!Physics::Raycast(playerTr.GetPosition(), -playerTr.Up(), hit)) return;
    if (!hit.gameObject || !hit.gameObject->CompareTag("Platform")) return;
    if (Platform* tile = hit.gameObject->GetComponent<Platform>()) lastPlatform = Ref<Platform>(tile);
}

void PlatformColorChanger::LevelPlayerColorFinish() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const GameSettings* s = Settings();
    if (!level || !s) return;
    PlayerControl* player = Singleton<PlayerControl>::Instance();
    Rigidbody* body = player ? player->playerRb.Get() : nullptr;
    if (body) IdentifyLastPlatform(body->GetTransform());

    // A tile of another colour is left to VanishAllLeftPlatform, and the water decides.
    Platform* tile = lastPlatform.Get();
    if (!tile || !HasMaterial(*tile, level->aimMaterial)) return;
    // RemoveCurrentPlatform returns at once for a tile with this flag, which is what lets it
    // outlast VanishAllLeftPlatform.
    tile->prohibitedToVanish = true;
    if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetHighlightEffect(tile->GetTransform());
    tile->ScaleCurrentPlatform(s->timeForScaling, s->targetScale);
    DelayForPlatformScaling();
}

void PlatformColorChanger::VanishAllLeftPlatform() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const GameSettings* s = Settings();
    if (!level || !s) return;
    const std::vector<Ref<Platform>>& tiles = FloorSnapshot(level->platformsInf);
    for (size_t i = 0; i < tiles.size(); ++i)
        if (Platform* tile = tiles[i].Get()) tile->RemoveCurrentPlatform(s->delayPlatformDis);
}

// The wait equals the growth time, so the check comes when the tile has reached its target scale.
// The controller is looked up only when the step fires, and without one the step does nothing.
void PlatformColorChanger::DelayForPlatformScaling() {
    const GameSettings* s = Settings();
    if (!s) return;
    StartDelayed(s->timeForScaling, [] {
        if (LevelManager* controller = Singleton<LevelManager>::Instance()) controller->CheckForResult();
    });
}

}  // namespace tf
