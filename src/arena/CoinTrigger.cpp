/*
 * Pays a player who touches the coin, then switches the coin off and sets off its effect and
 * sound.
 */
#include "arena/CoinTrigger.h"

#include "arena/PlayerStore.h"
#include "core/GameConfig.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/physics/Physics.h"
#include "presentation/SoundManager.h"
#include "presentation/VFXManager.h"

namespace tf {

void CoinTrigger::Reflect(FieldReader& f) { f.Field("parent", parent); }

void CoinTrigger::OnTriggerEnter(Collider& other) {
    GameObject* body = other.GetGameObject();
    // Both this check and the purse check come before any change, so other bodies leave the coin
    // lying.
    if (!body || !body->CompareTag("Player")) return;
    PlayerStore* purse = body->GetComponent<PlayerStore>();
    if (!purse) return;
    GameConfig* config = GameConfig::Instance();
    // Without a GameConfig the coin still pays 1.
    purse->AddCoins(config ? config->Other.coinMultiplier : 1);
    // Deactivated, not destroyed; an empty parent skips only this step.
    if (GameObject* coin = parent.Get()) coin->SetActive(false);
    if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetCoinCollectedEffect(GetTransform().GetPosition());
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayCoin();
}

}  // namespace tf
