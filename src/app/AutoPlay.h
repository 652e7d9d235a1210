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
    float arrivalRadius = 0.12f;

private:
    Platform* ChooseTarget(const Vector3& from) const;
    Vector2 ScreenCentre() const;

    Scene& scene;
    bool playToWin;
    bool holding = false;
    bool gatePassed = false;
    long releaseGateAt = -1;
    Ref<Platform> target;
    const void* targetLevel = nullptr;
};

}  // namespace tf
