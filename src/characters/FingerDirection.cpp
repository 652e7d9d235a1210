/*
 * Drives the on-screen joystick from the pointer. Update shows the ring at the press, places the
 * knob by the finger's distance from that point and hides both on release. Offsets are kept in
 * screen pixels and turned into canvas units only when a rectangle is placed.
 */
#include "characters/FingerDirection.h"

#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace tf {

namespace {

Vector2 ScreenSize() { return {Input::ScreenWidth(), Input::ScreenHeight()}; }

// Screen pixels → the canvas units of a rectangle's anchored position within its parent.
bool ToAnchored(const RectTransform& rect, const Vector2& screen, Vector2& anchored) {
    Vector2 canvas;
    if (!UISystem::ScreenToCanvas(screen, ScreenSize(), canvas)) return false;
    // The whole canvas serves as the parent area unless the parent has a rectangle of its own.
    Vector2 parentMin{0, 0}, parentSize = UISystem::CanvasSize(ScreenSize());
    const GameObject* parent = rect.GetGameObject()->GetParent();
    if (const RectTransform* p = parent ? parent->GetComponent<RectTransform>() : nullptr) p->CanvasRect(parentMin, parentSize);
    // An anchored position counts from the anchor point inside the parent. With a parent at (100,
    // 50), size (200, 200) and anchor (0.5, 0.5), that point is (200, 150), so canvas point (230,
    // 140) becomes (30, -10).
    anchored = canvas - (parentMin + parentSize * rect.anchor);
    return true;
}

}  // namespace

void FingerDirection::Reflect(FieldReader& f) {
    f.Field("internalCircle", internalCircle);
    f.Field("externalCircle", externalCircle);
    f.Field("maxLengthFromCenter", maxLengthFromCenter);
    f.Field("useFingerDirection", useFingerDirection);
}

void FingerDirection::Awake() { Hide(); }

bool FingerDirection::IsShown() const {
    const Image* ring = externalCircle.Get();
    return ring && ring->GetGameObject()->activeSelf();
}

void FingerDirection::SetUse(bool use) {
    // PlayerControl calls this on each of its updates, so an unchanged value must cost nothing.
    if (useFingerDirection == use) return;
    useFingerDirection = use;
    if (!use) Hide();
}

void FingerDirection::Update() {
    if (!useFingerDirection) return;
    const Vector3 p3 = Input::PointerPosition();
    const Vector2 p(p3.x, p3.y);
    // Press, hold and release are handled in this order, so a tap that begins and ends within one
    // frame leaves the ring hidden.
    if (Input::GetPointerDown()) Show(p);
    if (Input::GetPointer()) {
        // With a limit of 100, an offset of (120, 160) is 200 long and is halved to (60, 80).
        Vector2 offset = p - ringPosition;
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // A knob dragged past the rim stays on it, pointing the way the finger is.
        if (length > maxLengthFromCenter) offset = length > 0 ? offset * (maxLengthFromCenter / length) : Vector2(0, 0);
        PlaceKnob(offset);
    }
    if (Input::GetPointerUp()) Hide();
}

void FingerDirection::Show(const Vector2& at) {
    // Stored before the ring is checked, because Update measures the knob's offset from it even
    // without a ring image.
    ringPosition = at;
    Image* ring = externalCircle.Get();
    if (!ring) return;
    ring->GetGameObject()->SetActive(true);
    if (RectTransform* rect = ring->GetComponent<RectTransform>()) {
        Vector2 anchored;
        if (ToAnchored(*rect, at, anchored)) rect->anchoredPosition = anchored;
    }
    PlaceKnob({0, 0});
}

void FingerDirection::Hide() {
    if (Image* ring = externalCircle.Get()) ring->GetGameObject()->SetActive(false);
    PlaceKnob({0, 0});
}

void FingerDirection::PlaceKnob(const Vector2& offset) {
    knobOffset = offset;
    Image* knob = internalCircle.Get();
    RectTransform* rect = knob ? knob->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // At a canvas scale of 2, an offset of 60 pixels is 30 canvas units. A scale of zero centres
    // the knob instead of dividing by it.
    const float scale = UISystem::CanvasScale(ScreenSize());
    rect->anchoredPosition = scale > 0 ? offset / scale : Vector2(0, 0);
}

}  // namespace tf
