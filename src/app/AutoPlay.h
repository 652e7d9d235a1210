// A bot that plays a level through the same input path a finger uses: it looks at the scene to
// pick a right (or a wrong) tile, presses, drags towards it, holds, and lets go on arrival.
#pragma once

#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace tf {

class Scene;
class Platform;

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
    Platform* ChooseTarget(const Vector3& from) const;
    Vector2 ScreenCentre() const;

    Scene& scene;
    bool playToWin;
    bool holding = false;
    int inchPhase = 0;  // 0: press next, 1: drag next, 2: release next
    bool gatePassed = false;
    long releaseGateAt = -1;
    Ref<Platform> target;
    const void* targetLevel = nullptr;
};

}  // namespace tf
