// Moving interface widgets between parents without moving them on screen, and reading where a
// widget sits on the canvas — what the reward screens need when a piece leaves the group it
// arrived with (the wheel's pointer) or a coin leaves the chest it sprang from.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace tf {

class GameObject;
class RectTransform;
class Sequence;
class Tween;
class TweenManager;

// The canvas point of the widget's pivot (reference-canvas units, origin bottom-left).
Vector2 CanvasPivotOf(const GameObject* widget);
// The anchored position that puts the widget's pivot at `canvasPoint` under its current parent.
Vector2 AnchoredPositionFor(const GameObject* widget, const Vector2& canvasPoint);
// Re-parents the widget and keeps its pivot where it was on the canvas, at the same size.
void SetParentKeepingPlace(GameObject* widget, GameObject* newParent);

// Slides the widget's anchored position to `to`.
std::shared_ptr<Tween> MoveWidget(TweenManager& tweens, Ref<RectTransform> rt, const Vector2& to, float seconds);
// The reward headlines' bounce: a small dip below `restAt` and back, owned by `owner`.
std::shared_ptr<Sequence> BounceHeadline(TweenManager& tweens, Ref<RectTransform> headline, const Vector2& restAt,
                                         uint64_t owner);

}  // namespace tf
