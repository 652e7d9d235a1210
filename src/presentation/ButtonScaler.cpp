/*
 * Pulses an object's local scale with endless yoyo tweens. Both starts first kill whatever tweens
 * target the transform, then set the opening scale and launch a tween through ScaleTo, which tags
 * it with that same target so that the next start can find and kill it.
 */
#include "presentation/ButtonScaler.h"

#include "platform/assets/FieldReader.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"

namespace tf {

namespace {

std::shared_ptr<Tween> ScaleTo(ButtonScaler& b, const Vector3& end, float seconds) {
    auto t = TweenField(b.Tweens(), Ref<GameObject>(b.GetGameObject()), kLocalScale, end, seconds);
    t->SetOwner(b.OwnerId()).SetTarget(&b.GetTransform());
    return t;
}

}  // namespace

void ButtonScaler::Reflect(FieldReader& f) {
    f.Field("StartScale", StartScale);
    f.Field("MaxScale", MaxScale);
    f.EaseCode("Easing", Easing);
    f.Field("time", time);
}

void ButtonScaler::StartScaling() {
    Tweens().KillByTarget(&GetTransform());
    GetTransform().SetLocalScale(StartScale);
    ScaleTo(*this, MaxScale, time)->SetEase(EaseFromCode(Easing)).SetLoops(-1, LoopType::Yoyo);
}

void ButtonScaler::StartScalingFromZero() {
    Tweens().KillByTarget(&GetTransform());
    GetTransform().SetLocalScale(Vector3(0, 0, 0));
    // The callback runs later, so it holds a Ref and checks it in case the scaler has gone by
    // then.
    Ref<ButtonScaler> self(this);
    ScaleTo(*this, MaxScale, time)->SetEase(Ease::InSine).OnComplete([self] {
        ButtonScaler* b = self.Get();
        if (!b) return;
        // Starts where the growth ended, so by default the scale runs from 0 to 1.1, then swings
        // between 1.1 and 1.
        ScaleTo(*b, b->StartScale, b->time)->SetEase(EaseFromCode(b->Easing)).SetLoops(-1, LoopType::Yoyo);
    });
}

}  // namespace tf
