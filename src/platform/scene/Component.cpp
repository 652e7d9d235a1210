#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"

namespace tf {

Transform& Component::GetTransform() const { return gameObject->transform; }

Scene& Component::GetScene() const { return gameObject->GetScene(); }

bool Component::IsActiveAndEnabled() const { return !destroyed && enabledState && gameObject->activeInHierarchy(); }

void Component::StartDelayed(float seconds, std::function<void()> step, bool realTime) {
    if (destroyed || !enabledState) return;
    GetScene().Delays().StartDelayed(OwnerId(), seconds, std::move(step), realTime);
}

TweenManager& Component::Tweens() const { return GetScene().Tweens(); }

}  // namespace tf
