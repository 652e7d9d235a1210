// A test rig for the motion schemes: it holds one parameter set for the body variants (names
// ending in Rb) and one for the transform variants (ending in Tr), for trying them out on an
// object in a scene, and remembers where the finger last went down. It moves nothing itself.
#pragma once

#include "characters/PlayerControlTypes.h"

namespace tf {

class TestMotion : public PlayerControlTypes {
public:
    Ref<Rigidbody> rb;
    float forceRb = 0;
    float sens = 0;
    float grv = 0;
    float forceVerticalRb = 0;
    float forceHorizontalRb = 0;
    float velocityLimitXRb = 0;
    float velocityLimitYRb = 0;
    float velocityLimitZRb = 0;
    Ref<GameObject> objectToMove;
    float forceTr = 0;
    float forceVerticalTr = 0;
    float forceHorizontalTr = 0;
    float velocityLimitXTr = 0;
    float velocityLimitYTr = 0;
    float velocityLimitZTr = 0;
    Vector2 pressPoint{0, 0};

    const char* TypeName() const override { return "TestMotion"; }
    void Reflect(FieldReader& f) override;
    void Update() override;
};

}  // namespace tf
