#include "app/AutoPlay.h"

#include <limits>

#include "arena/Platform.h"
#include "characters/PlayerControl.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace tf {

Vector2 AutoPlay::ScreenCentre() const { return scene.input.screenSize * 0.5f; }

Platform* AutoPlay::ChooseTarget(const Vector3& from) const {
    LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
    if (!level || !level->aimMaterial) return nullptr;
    Platform* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (const auto& ref : level->platformsInf) {
        Platform* p = ref.Get();
        if (!p || !p->GetGameObject()->activeInHierarchy() || !p->platformMaterial) continue;
        bool right = p->platformMaterial == level->aimMaterial;
        if (right != playToWin) continue;
        Vector3 d = p->GetTransform().GetPosition() - from;
        float dist = d.x * d.x + d.z * d.z;
        if (dist < bestDist) {
            bestDist = dist;
            best = p;
        }
    }
    return best;
}

void AutoPlay::Poll(long frame, std::vector<InputEvent>& out) {
    Vector2 centre = ScreenCentre();
    // The first level after a start of the game waits for a tap.
    FirstStartManager* first = scene.FindObjectOfType<FirstStartManager>();
    if (first && first->isItFirstStart && !gatePassed) {
        out.push_back({InputEvent::Down, centre, {}});
        gatePassed = true;
        releaseGateAt = frame + 1;
        return;
    }
    if (releaseGateAt == frame) {
        out.push_back({InputEvent::Up, centre, {}});
        return;
    }

    PlayerControl* player = scene.FindObjectOfType<PlayerControl>();
    LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
    Timer* timer = scene.FindObjectOfType<Timer>();
    bool playing = player && level && timer && timer->isTimerActive && player->isPlayerControlActive &&
                   player->playerRb;
    if (!playing) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
        }
        return;
    }
    if (targetLevel != level) {
        target = nullptr;
        targetLevel = level;
    }
    Vector3 pos = player->playerRb->GetTransform().GetPosition();
    if (!target || !target->GetGameObject()->activeInHierarchy()) target = Ref<Platform>(ChooseTarget(pos));
    Platform* goal = target.Get();
    if (!goal) return;
    Vector3 to = goal->GetTransform().GetPosition() - pos;
    to.y = 0;
    float dist = glm::length(to);
    if (dist < arrivalRadius) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
        }
        return;
    }
    // Screen right is world +X and screen up is world +Z, so the drag points straight at the tile.
    Vector2 dir = Vector2(to.x, to.z) / dist;
    float reach = 0.25f * std::min(scene.input.screenSize.x, scene.input.screenSize.y);
    if (!holding) {
        out.push_back({InputEvent::Down, centre, {}});
        holding = true;
        return;
    }
    out.push_back({InputEvent::Move, centre + dir * reach, {}});
}

}  // namespace tf
