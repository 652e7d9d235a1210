/*
 * Converts between anchored positions and canvas points, and uses that to re-parent widgets in
 * place and to slide them with tweens. SetParentKeepingPlace reads the canvas point through
 * CanvasPivotOf, changes the parent, then has AnchoredPositionFor solve for the position that
 * gives the same point again.
 */
#include "economy/WidgetPlace.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace tf {

// A null widget or one without a RectTransform yields (0, 0), the same value as a pivot at the
// canvas origin.
Vector2 CanvasPivotOf(const GameObject* widget) {
    const RectTransform* rt = widget ? widget->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {0, 0};
    Vector2 min, size;
    rt->CanvasRect(min, size);
    return min + size * rt->pivot;
}

Vector2 AnchoredPositionFor(const GameObject* widget, const Vector2& canvasPoint) {
    const RectTransform* rt = widget ? widget->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {0, 0};
    const GameObject* p = widget->GetParent();
    const RectTransform* parent = p ? p->GetComponent<RectTransform>() : nullptr;
    Vector2 parentMin{0, 0}, parentScale{1, 1}, parentSize = UISystem::CanvasSize(widget->GetScene().input.screenSize);
    if (parent) {
        Vector2 size;
        parent->CanvasRect(parentMin, size);
        parentScale = parent->CanvasScale();
        parentSize = parent->Size();
    }
    // A parent squashed to nothing cannot place anything; keep what the widget has.
    if (parentScale.x == 0 || parentScale.y == 0) return rt->anchoredPosition;
    // Undoes the parent's offset and scale, then measures from the anchor: point 400, parentMin
    // 100, scale 2, size 200 and anchor 0.5 give 300 / 2 - 100 = 50.
    return (canvasPoint - parentMin) / parentScale - parentSize * rt->anchor;
}

void SetParentKeepingPlace(GameObject* widget, GameObject* newParent) {
    if (!widget || widget->GetParent() == newParent) return;
    RectTransform* rt = widget->GetComponent<RectTransform>();
    // Place and scale must be read before SetParent, while the old parent still determines them.
    const Vector2 at = CanvasPivotOf(widget);
    const Vector2 shown = rt ? rt->CanvasScale() : Vector2(1, 1);
    widget->SetParent(newParent, false);
    if (!rt) return;
    // Same size on screen: the widget's own scale makes up for the new parent's.
    const RectTransform* parent = newParent ? newParent->GetComponent<RectTransform>() : nullptr;
    const Vector2 above = parent ? parent->CanvasScale() : Vector2(1, 1);
    if (above.x != 0 && above.y != 0) {
        Vector3 own = widget->transform.GetLocalScale();
        // Shown at 1 under a parent scaled 0.5, the widget gets an own scale of 2; z stays as it
        // was.
        own.x = shown.x / above.x;
        own.y = shown.y / above.y;
        widget->transform.SetLocalScale(own);
    }
    rt->anchoredPosition = AnchoredPositionFor(widget, at);
}

std::shared_ptr<Tween> MoveWidget(TweenManager& tweens, Ref<RectTransform> rt, const Vector2& to, float seconds) {
    return TweenField(tweens, rt, &RectTransform::anchoredPosition, to, seconds);
}

std::shared_ptr<Sequence> BounceHeadline(TweenManager& tweens, Ref<RectTransform> headline, const Vector2& restAt,
                                         uint64_t owner) {
    auto seq = tweens.CreateSequence();
    // Both targets are absolute, so the headline ends at restAt wherever it began; the dip takes
    // 0.5 s and the return 0.2 s.
    seq->Append(MoveWidget(tweens, headline, restAt + Vector2(0, -9), 0.5f)->SetEase(Ease::InSine));
    seq->Append(MoveWidget(tweens, headline, restAt, 0.2f)->SetEase(Ease::InSine));
    seq->SetOwner(owner);
    return seq;
}

}  // namespace tf
