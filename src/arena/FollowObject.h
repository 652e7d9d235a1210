// Keeps its object at a fixed offset from another one (position only), the offset taken from where
// both stand when it starts: the win decoration stays behind the player wherever the level ends.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tf {

class FollowObject : public Component {
public:
    Ref<GameObject> objectToFollow;
    Vector3 deltaPos{0, 0, 0};  // own position minus the followed one's, worked out at start

    const char* TypeName() const override { return "FollowObject"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void Update() override;
};

}  // namespace tf
