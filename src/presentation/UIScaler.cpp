#include "presentation/UIScaler.h"

#include "platform/assets/FieldReader.h"
#include "platform/tween/Tween.h"

namespace tf {

void UIScaler::Reflect(FieldReader& f) {
    f.Field("maxScale", maxScale);
    f.Field("time", time);
    f.EaseCode("ease", ease);
}

void UIScaler::Awake() {
    deffaultScale = GetTransform().localScale;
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
    Tweens().KillByTarget(&GetTransform());
    GetTransform().localScale = deffaultScale;
}

void UIScaler::Scaling() {
    Ref<GameObject> o(GetGameObject());
    Tweens()
        .TweenVector3([o] { return o ? o->transform.localScale : Vector3(0, 0, 0); },
                      [o](const Vector3& v) {
                          if (o) o->transform.localScale = v;
                      },
                      maxScale, time)
        ->SetEase(EaseFromCode(ease))
        .SetLoops(-1, LoopType::Yoyo)
        .SetOwner(OwnerId())
        .SetTarget(&GetTransform());
}

}  // namespace tf
