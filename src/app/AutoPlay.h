// A bot that plays a level through the same input path a finger uses: it looks at the scene to
// pick a right (or a wrong) tile, presses, drags towards it, holds, and lets go on arrival. On a
// word level it heads for the next needed letter each time one counts and lets the runner walk
// the last stretch; on a sum level it stands on the answer (or on a wrong number to lose).
#pragma once

#include <set>
#include <vector>

#include "app/ResultScreenBot.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace tf {

class Scene;
class Platform;
class LevelPrefab;

class AutoPlay : public InputSource {
public:
    AutoPlay(Scene& scene, bool playToWin) : scene(scene), playToWin(playToWin) {}
    void Poll(long frame, std::vector<InputEvent>& out) override;

    // How close (in world units, on the floor plane) the runner must come to a tile's centre.
    float arrivalRadius = 0.15f;
    // Inside this distance the bot moves in single pushes (press, drag, release), because a held
    // finger runs too fast to turn onto a tile this close.
    float inchRadius = 0.7f;

private:
    Platform* ChooseTarget(const Vector3& from);
    // The tiles the bot may head for to win (right) and to lose (wrong) on this level.
    // The last tile of a computer runner that has spelt the word, once one has.
    Platform* RivalsLastTile();
    void SortTiles(const LevelPrefab& level, std::vector<Platform*>& right, std::vector<Platform*>& wrong) const;
    Vector2 ScreenCentre() const;

    Scene& scene;
    bool playToWin;
    ResultScreenBot screens;
    bool holding = false;
    int inchPhase = 0;  // 0: press next, 1: drag next, 2: release next
    bool gatePassed = false;
    long releaseGateAt = -1;
    Ref<Platform> target;
    const void* targetLevel = nullptr;
    int32_t targetProgress = -1;            // the word counter's index the target was chosen for
    std::set<const Platform*> passedOver;
    Ref<Platform> rivalTile;   // letter tiles reached without counting, for this index
};

}  // namespace tf
