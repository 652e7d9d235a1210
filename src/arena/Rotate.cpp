/*
 * Turns its object a little further each frame, scaled by frame time so the speed doesn't depend
 * on frame rate.
 */
#include "arena/Rotate.h"

#include "platform/assets/FieldReader.h"
#include "platform/time/Time.h"

namespace tf {

void Rotate::Reflect(FieldReader& f) {
    f.Field("speed", speed);
    f.Field("eulerAngles", eulerAngles);
}

void Rotate::Update() {
    Transform& t = GetTransform();
    t.SetLocalRotation(t.GetLocalRotation() * FromEuler(eulerAngles * speed * Time::DeltaTime()));
}

}  // namespace tf
