/*
 * Shows a hand that follows the pointer and a ring that grows on a press and shrinks on a release.
 * Awake decides from the game config whether the cursor is used at all; Update then places the
 * hand each frame and hands presses and releases to Animate, which replaces the running sequence.
 */
#include "presentation/Cursor.h"

#include "core/GameConfig.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace tf {

namespace {

// The anchored position that puts `rect`'s pivot on canvas point `at`, whatever its parent.
Vector2 AnchoredFor(const RectTransform& rect, const Vector2& at) {
    const GameObject* p = rect.GetGameObject()->GetParent();
    const RectTransform* parent = p ? p->GetComponent<RectTransform>() : nullptr;
    // Without a parent rectangle the anchor is measured on the whole canvas.
    if (!parent) return at - UISystem::CanvasSize(rect.GetScene().input.screenSize) * rect.anchor;
    Vector2 min, size;
    parent->CanvasRect(min, size);
    const Vector2 scale = parent->CanvasScale();
    // A parent collapsed to zero scale has no inverse mapping, so the position stays as it was
    // rather than dividing by zero.
    if (scale.x == 0 || scale.y == 0) return rect.anchoredPosition;
    // Undoes the parent's offset and scale, then measures from the anchor. With min (100, 200),
    // scale 2, size (400, 300) and anchor (0.5, 0.5), the point (500, 600) becomes (200, 200) -
    // (200, 150) = (0, 50).
    return (at - min) / scale - parent->Size() * rect.anchor;
}

}  // namespace

void Cursor::Reflect(FieldReader& f) {
    f.Field("cursor", cursor);
    f.Field("click", click);
    f.Field("fixPosOnFinger", fixPosOnFinger);
}

void Cursor::Awake() {
    const GameConfig* config = GameConfig::Instance();
    // Without a config the cursor is off, and both objects are hidden below.
    cursorInUse = config && config->Other.enableTheCursor;
    animSpeed = config ? config->Other.cursorAnimCoef : 1;
    if (cursorInUse) {
        sequence = Tweens().CreateSequence();
        sequence->SetOwner(OwnerId());
    }
    if (GameObject* hand = cursor.Get()) hand->SetActive(cursorInUse);
    if (GameObject* ring = click.Get()) ring->SetActive(cursorInUse);
}

void Cursor::Update() {
    if (!cursorInUse) return;
    if (GameObject* hand = cursor.Get())
        if (RectTransform* rect = hand->GetComponent<RectTransform>()) {
            const Vector3 finger = Input::PointerPosition();
            Vector2 at;
            // The finger offset is added after the conversion, so it is in canvas units.
            if (UISystem::ScreenToCanvas({finger.x, finger.y}, {Input::ScreenWidth(), Input::ScreenHeight()}, at))
                rect->anchoredPosition = AnchoredFor(*rect, at + Vector2(fixPosOnFinger.x, fixPosOnFinger.y));
        }
    // animSpeed multiplies durations, so a larger value is slower: at 2 the press takes 0.4 s and
    // the ring takes 1 s to shrink.
    if (Input::GetPointerDown()) Animate(1.5f, animSpeed * 0.2f, {0, 0, 20}, animSpeed * 0.2f);
    if (Input::GetPointerUp()) Animate(0.0f, animSpeed * 0.5f, {0, 0, 0}, animSpeed * 0.2f);
}

void Cursor::Animate(float ringScale, float ringTime, const Vector3& handDegrees, float handTime) {
    // A release cuts a press short: the new motion starts from wherever the last one got to.
    if (sequence) sequence->Kill();
    sequence = Tweens().CreateSequence();
    sequence->SetOwner(OwnerId());
    Ref<GameObject> ring = click, hand = cursor;
    if (ring) {
        sequence->Append(TweenField(Tweens(), ring, kLocalScale, Vector3(ringScale), ringTime)->SetEase(Ease::OutQuad));
    }
    if (hand) {
        auto turn = TweenField(Tweens(), hand, kLocalRotation, FromEuler(handDegrees), handTime);
        // Joined, the hand turns while the ring scales; without a ring the turn is the sequence's
        // first step.
        if (ring)
            sequence->Join(turn);
        else
            sequence->Append(turn);
    }
}

}  // namespace tf
