#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "arena/Platform.h"
#include "arena/PlatformLetterCounter.h"
#include "characters/Enemy.h"
#include "characters/EnemyLetterCounter.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Timer.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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

namespace {
float Flat(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

bool Standing(const Platform* p) { return p && p->GetGameObject()->activeInHierarchy(); }

char FirstLetter(const Platform& p) {
    const Text* label = p.letter.Get();
    return label && !label->text.empty() ? label->text.front() : '\0';
}

// The letter the player needs next, or none once the word is spelt (or there is no word).
char NeededLetter(const PlatformLetterCounter* counter) {
    if (!counter || counter->letterIndex < 0 || static_cast<size_t>(counter->letterIndex) >= counter->wordsLetters.size())
        return '\0';
    return counter->wordsLetters[counter->letterIndex];
}
}  // namespace

Platform* AutoPlay::RivalsLastTile() {
    if (Platform* known = rivalTile.Get()) return known;
    for (Enemy* enemy : scene.FindObjectsOfType<Enemy>()) {
        const EnemyLetterCounter* counter = enemy->enemyLetterCounter.Get();
        if (!counter || !enemy->isAlive || counter->wordsLetters.empty()) continue;
        // The word is spelt once the last letter's tile is recorded with the index on the last letter.
        const bool spelt = static_cast<size_t>(counter->letterIndex) + 1 == counter->wordsLetters.size() &&
                           counter->lastPlatform && enemy->runToLastPoint;
        if (spelt) {
            rivalTile = counter->lastPlatform;
            return rivalTile.Get();
        }
    }
    return nullptr;
}

void AutoPlay::SortTiles(const LevelPrefab& level, std::vector<Platform*>& right, std::vector<Platform*>& wrong) const {
    const PlatformLetterCounter* counter =
        level.lvlType == LvlType::WordTask ? scene.FindObjectOfType<PlatformLetterCounter>() : nullptr;
    const char needed = NeededLetter(counter);
    for (const auto& ref : level.platformsInf) {
        Platform* p = ref.Get();
        if (!Standing(p)) continue;
        switch (level.lvlType) {
            case LvlType::WordTask:
                if (needed != '\0' && FirstLetter(*p) == needed && !passedOver.count(p)) right.push_back(p);
                break;
            case LvlType::MathematicalTask:
                if (FirstLetter(*p) == '\0') break;
                (p->CompareTextContent(level.correctMathAnswer) ? right : wrong).push_back(p);
                break;
            case LvlType::ImageTask: {
                // Nothing to choose between until the pictures are dealt.
                const Image* picture = p->imageTask.Get();
                if (!picture || !picture->GetGameObject()->activeSelf() || !picture->sprite) break;
                (p->IsItCorrectImage() ? right : wrong).push_back(p);
                break;
            }
            default:
                if (!level.aimMaterial || !p->platformMaterial) break;
                (p->platformMaterial == level.aimMaterial ? right : wrong).push_back(p);
                break;
        }
    }
}

namespace {
// How many computer runners stand on a tile or are heading for it: a crowded tile is a bad place
// to stop, since they push the runner off it.
int RunnersAt(Scene& scene, const Platform& tile) {
    const Vector3 at = tile.GetTransform().GetPosition();
    auto near = [&](const Vector3& p) { return (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z) < 0.6f; };
    int n = 0;
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        if (!e->isAlive) continue;
        Vector3 p = e->enemyRb ? e->enemyRb->GetPosition() : e->GetTransform().GetPosition();
        bool heading = (!e->path.empty() && near(e->path.back())) || near(e->currentAim);
        n += near(p) || heading;
    }
    return n;
}
}  // namespace

Platform* AutoPlay::ChooseTarget(const Vector3& from) {
    LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
    if (!level) return nullptr;
    // A word is lost by waiting for the time to run out: every tile then vanishes.
    if (level->lvlType == LvlType::WordTask && !playToWin) return nullptr;
    std::vector<Platform*> right, wrong;
    SortTiles(*level, right, wrong);
    if (level->lvlType == LvlType::WordTask && right.empty() && !passedOver.empty()) {
        // Every tile with the letter was crossed without counting; leaving one and coming back counts.
        passedOver.clear();
        SortTiles(*level, right, wrong);
    }
    // To win: the nearest right tile. To lose: a near wrong tile well away from every right one,
    // since a right tile that grows at the end can catch a runner standing at its border.
    Platform* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Platform* p : playToWin ? right : wrong) {
        Vector3 at = p->GetTransform().GetPosition();
        float score = Flat(at, from);
        if (level->lvlType != LvlType::WordTask) score += 4.0f * static_cast<float>(RunnersAt(scene, *p));
        if (!playToWin) {
            float clearance = std::numeric_limits<float>::max();
            for (Platform* r : right) clearance = std::min(clearance, Flat(at, r->GetTransform().GetPosition()));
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

    // Once the level is decided the result screen has the finger: decline the offer, continue, retry.
    if (LevelManager* controller = scene.FindObjectOfType<LevelManager>(); controller && controller->isItFinish) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
            return;
        }
        screens.Poll(scene, frame, out);
        return;
    }

    PlayerControl* player = scene.FindObjectOfType<PlayerControl>();
    LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
    Timer* timer = scene.FindObjectOfType<Timer>();
    // A computer runner that spells the word first stops the countdown but not the player, whose
    // one chance is then to stand on that runner's last tile.
    if (level && targetLevel != level) {
        target = nullptr;
        targetLevel = level;
        passedOver.clear();
        rivalTile = nullptr;
    }
    Platform* rivalsTile = level && level->lvlType == LvlType::WordTask && playToWin ? RivalsLastTile() : nullptr;
    // Playing to lose, the same rival's tile is the one place not to stand.
    Platform* rivalsTileToAvoid =
        level && level->lvlType == LvlType::WordTask && !playToWin ? RivalsLastTile() : nullptr;
    bool playing = player && level && timer && (timer->isTimerActive || rivalsTile || rivalsTileToAvoid) &&
                   player->isPlayerControlActive && player->playerRb;
    if (!playing) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
        }
        return;
    }
    // On a word level each letter found moves the goal on to the next one.
    const PlatformLetterCounter* counter =
        level->lvlType == LvlType::WordTask ? scene.FindObjectOfType<PlatformLetterCounter>() : nullptr;
    const int32_t progress = counter ? counter->letterIndex : -1;
    if (progress != targetProgress) {
        target = nullptr;
        targetProgress = progress;
        passedOver.clear();
    }
    Vector3 pos = player->playerRb->GetTransform().GetPosition();
    if (rivalsTile) {
        target = Ref<Platform>(rivalsTile);
        passedOver.clear();
    }
    if (rivalsTileToAvoid && (!target || target.Get() == rivalsTileToAvoid)) {
        const Vector3 avoid = rivalsTileToAvoid->GetTransform().GetPosition();
        Platform* away = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const auto& ref : level->platformsInf) {
            Platform* p = ref.Get();
            if (!p || !p->GetGameObject()->activeInHierarchy()) continue;
            const Vector3 at = p->GetTransform().GetPosition();
            if (Flat(at, avoid) < 1.5f) continue;
            const float d = Flat(at, pos);
            if (d < best) {
                best = d;
                away = p;
            }
        }
        target = Ref<Platform>(away);
    }
    // A tile the computer runners crowd onto is given up for a free one, if there is one; but not
    // once the runner stands on it: walking off late in the countdown loses more often than a push.
    if (target && level->lvlType != LvlType::WordTask && RunnersAt(scene, *target) > 0) {
        const float standWithin = playToWin ? std::max(arrivalRadius, SafeRadius(*target)) : arrivalRadius;
        if (Flat(target->GetTransform().GetPosition(), pos) >= standWithin) target = nullptr;
    }
    if (!target || !target->GetGameObject()->activeInHierarchy()) target = Ref<Platform>(ChooseTarget(pos));
    Platform* goal = target.Get();
    if (!goal) {
        if (holding) {
            out.push_back({InputEvent::Up, scene.input.pointerPosition, {}});
            holding = false;
        }
        return;
    }
    Vector3 to = goal->GetTransform().GetPosition() - pos;
    to.y = 0;
    float dist = glm::length(to);
    // Playing to lose, stop right at the centre: a right tile beside it grows at the end and could
    // catch a runner standing towards its border.
    const float stopWithin = playToWin ? std::max(arrivalRadius, SafeRadius(*goal)) : arrivalRadius;
    if (dist < stopWithin) {
        // Standing on a letter that did not count (the runner was already touching it): try another.
        if (counter && !rivalsTile) {
            passedOver.insert(goal);
            target = nullptr;
        }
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
