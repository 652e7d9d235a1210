// Darkens the whole screen for a moment to hide a switch of scenery, and blocks touches while it
// runs; it runs in real time so a paused game cannot hold the screen dark.
#pragma once

#include <memory>

#include "core/Singleton.h"

namespace tf {

class Image;
class Sequence;

class CanvasEffectManager : public Singleton<CanvasEffectManager> {
public:
    Ref<Image> blackEffect;
    float alphaCannalEffect = 0;
    bool inActive = false;

    const char* TypeName() const override { return "CanvasEffectManager"; }
    void Reflect(FieldReader& f) override;
    // After the tweens of the frame, so the screen shows this frame's opacity.
    void LateUpdate() override;

    void BlackEffectForSwitching();
    void EnableCkick();

private:
    std::shared_ptr<Sequence> sequence;
};

}  // namespace tf
