/*
 * Fades a full-screen image to opaque and back over one second of real time. The tweens drive
 * alphaCannalEffect, LateUpdate copies it to the image while inActive is true, and EnableCkick
 * ends the run by clearing both and letting touches through again.
 */
#include "presentation/CanvasEffectManager.h"

#include "platform/assets/FieldReader.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace tf {

void CanvasEffectManager::Reflect(FieldReader& f) { f.Field("blackEffect", blackEffect); }

void CanvasEffectManager::LateUpdate() {
    if (!inActive) return;
    if (Image* black = blackEffect.Get()) black->color.a = alphaCannalEffect;
}

void CanvasEffectManager::BlackEffectForSwitching() {
    inActive = true;
    if (Image* black = blackEffect.Get()) black->raycastTarget = true;
    // Two sequences must not write the same opacity, so a repeated call drops the running one.
    if (sequence) sequence->Kill();
    Ref<CanvasEffectManager> self(this);
    constexpr auto alpha = &CanvasEffectManager::alphaCannalEffect;
    sequence = Tweens().CreateSequence();
    sequence->Append(TweenField(Tweens(), self, alpha, 1.0f, 0.5f)->SetEase(Ease::InQuad).SetRealTime());
    sequence->Append(TweenField(Tweens(), self, alpha, 0.0f, 0.5f)->SetEase(Ease::InQuad).SetRealTime());
    sequence->SetRealTime().SetOwner(OwnerId()).SetTarget(&alphaCannalEffect).OnComplete([self] {
        if (CanvasEffectManager* m = self.Get()) m->EnableCkick();
    });
}

void CanvasEffectManager::EnableCkick() {
    if (Image* black = blackEffect.Get()) {
        // Cleared here directly, because LateUpdate stops copying the opacity once inActive is
        // false.
        black->color.a = 0;
        black->raycastTarget = false;
    }
    alphaCannalEffect = 0;
    inActive = false;
}

}  // namespace tf
