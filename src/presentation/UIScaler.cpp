/*
 * Runs an endless back-and-forth scale tween from enable to disable, with one more scheduled for a
 * second after the first enable.
 */
#include "presentation/UIScaler.h"

#include "platform/assets/FieldReader.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"

namespace tf {

void UIScaler::Reflect(FieldReader& f) {
    f.Field("maxScale", maxScale);
    f.Field("time", time);
    f.EaseCode("ease", ease);
}

void UIScaler::Awake() {
    deffaultScale = GetTransform().GetLocalScale();
    creationPulsePending = true;
}

void UIScaler::OnEnable() {
    if (creationPulsePending) {
        creationPulsePending = false;
        StartDelayed(1.0f, [this] { Scaling(); });
    }
    Scaling();
}

void UIScaler::OnDisable() {
    // Both loops have the transform as target, so one kill stops them. It comes first because a
    // live loop would write over the restored scale.
    Tweens().KillByTarget(&GetTransform());
    GetTransform().SetLocalScale(deffaultScale);
}

void UIScaler::Scaling() {
    TweenField(Tweens(), Ref<GameObject>(GetGameObject()), kLocalScale, maxScale, time)
        ->SetEase(EaseFromCode(ease))
        .SetLoops(-1, LoopType::Yoyo)
        .SetOwner(OwnerId())
        .SetTarget(&GetTransform());
}

}  // namespace tf
