#include "arena/WaterTrigger.h"

#include "characters/Enemy.h"
#include "characters/PlayerControl.h"
#include "core/LevelManager.h"
#include "core/Singleton.h"
#include "platform/physics/Physics.h"
#include "presentation/SoundManager.h"
#include "presentation/VFXManager.h"

namespace tf {

void WaterTrigger::OnTriggerEnter(Collider& other) {
    GameObject* body = other.GetGameObject();
    if (!body) return;
    const Vector3 at = body->transform.GetPosition();
    const Vector3 splashAt(at.x, GetTransform().GetPosition().y, at.z);

    if (body->CompareTag("Player")) {
        // Stop the drift so the runner sinks straight down instead of sliding under the floor.
        if (Rigidbody* rb = other.attachedRigidbody()) {
            const Vector3 v = rb->GetVelocity();
            rb->SetVelocity(Vector3(0, v.y, 0));
        }
        if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetSplashEffect(splashAt);
        if (SoundManager* sounds = SoundManager::Get()) sounds->PlaySplash();
        if (PlayerControl* player = Singleton<PlayerControl>::Instance()) player->isPlayerAliwe = false;
        if (LevelManager* controller = Singleton<LevelManager>::Instance()) controller->LevelComplete(false);
        return;
    }
    if (body->CompareTag("Enemy")) {
        if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetSplashEffect(splashAt);
        if (SoundManager* sounds = SoundManager::Get()) sounds->PlaySplash();
        // The runner's collider may sit on a child of the object that carries the runner.
        for (GameObject* o = body; o; o = o->GetParent()) {
            if (Enemy* enemy = o->GetComponent<Enemy>()) {
                enemy->isAlive = false;
                break;
            }
        }
    }
}

}  // namespace tf
