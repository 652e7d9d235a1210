/*
 * Passes a component's delayed steps to its scene under its instance id; a step asked for before
 * OnEnable, as in Awake, is dropped.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"

namespace tf {

void Component::StartDelayed(float seconds, InlineFunction<void()> step, bool realTime) {
    if (destroyed || !enabledState) return;
    GetScene().Delays().StartDelayed(OwnerId(), seconds, std::move(step), realTime);
}

TweenManager& Component::Tweens() const { return GetScene().Tweens(); }

}  // namespace tf
