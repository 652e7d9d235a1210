#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "arena/Platform.h"
#include "characters/PlayerControl.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace tf {

Vector2 AutoPlay::ScreenCentre() const { return scene.input.screenSize * 0.5f; }

namespace {
// How far from a tile's centre the runner can stop and still stand safely on it: half the tile's
// inner radius on the floor plane, so a tile shrinking away beside it cannot take it along.
float SafeRadius(const Platform& tile) {
    const GameObject* o = tile.GetGameObject();
    Vector3 s = o->transform.GetLossyScale();
    float inner = 0.3f;
    if (const auto* prism = o->GetComponent<PrismCollider>())
        inner = prism->radius * std::cos(3.14159265f / static_cast<float>(std::max(3, static_cast<int>(prism->sides)))) *
                std::min(s.x, s.z);
    else if (const auto* box = o->GetComponent<BoxCollider>())
        inner = 0.5f * std::min(box->size.x * s.x, box->size.z * s.z);
    return std::max(0.05f, 0.5f * inner);
}
}  // namespace

Platform* AutoPlay::ChooseTarget(const Vector3& from) const {
    LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
    if (!level || !level->aimMaterial) return nullptr;
    auto flat = [](const Vector3& a, const Vector3& b) {
        Vector3 d = a - b;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    std::vector<Platform*> right, wrong;
    for (const auto& ref : level->platformsInf) {
        Platform* p = ref.Get();
        if (!p || !p->GetGameObject()->activeInHierarchy() || !p->platformMaterial) continue;
        (p->platformMaterial == level->aimMaterial ? right : wrong).push_back(p);
    }
    // To win: the nearest right tile. To lose: a near wrong tile well away from every right one,
    // since a right tile that grows at the end can catch a runner standing at its border.
    Platform* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Platform* p : playToWin ? right : wrong) {
        Vector3 at = p->GetTransform().GetPosition();
        float score = flat(at, from);
        if (!playToWin) {
            float clearance = std::numeric_limits<float>::max();
            for (Platform* r : right) clearance = std::min(clearance, flat(at, r->GetTransform().GetPosition()));
            if (clearance != std::numeric_limits<float>::max()) score -= 1.5f * std::min(clearance, 3.0f);
        }
        if (score < bestScore) {
            bestScore = score;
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
    if (dist < std::max(arrivalRadius, SafeRadius(*goal))) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
        }
        return;
    }
    // Screen right is world +X and screen up is world +Z, so the drag points straight at the tile.
    Vector2 dir = Vector2(to.x, to.z) / dist;
    float reach = 0.25f * std::min(scene.input.screenSize.x, scene.input.screenSize.y);
    if (dist < inchRadius) {
        // Press, drag one frame (one push and one turn), let go, and again.
        if (holding && inchPhase == 0) inchPhase = 2;
        switch (inchPhase) {
            case 0:
                out.push_back({InputEvent::Down, centre, {}});
                holding = true;
                inchPhase = 1;
                break;
            case 1:
                out.push_back({InputEvent::Move, centre + dir * reach, {}});
                inchPhase = 2;
                break;
            default:
                out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
                holding = false;
                inchPhase = 0;
                break;
        }
        return;
    }
    inchPhase = 0;
    if (!holding) {
        out.push_back({InputEvent::Down, centre, {}});
        holding = true;
        return;
    }
    out.push_back({InputEvent::Move, centre + dir * reach, {}});
}

}  // namespace tf
