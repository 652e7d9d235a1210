/*
 * Turns the object a little further about its own axes on each Update.
 */
#include "arena/PendingArena.h"

#include "arena/Platform.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/time/Time.h"

namespace tf {

void Rotate::Reflect(FieldReader& f) {
    f.Field("speed", speed);
    f.Field("eulerAngles", eulerAngles);
}

void Rotate::Update() {
    Transform& t = GetTransform();
    // The step is scaled by frame time: the defaults give 90 degrees a second, or 1.8 in 0.02
    // seconds.
    t.localRotation = t.localRotation * FromEuler(eulerAngles * speed * Time::DeltaTime());
}

}  // namespace tf
