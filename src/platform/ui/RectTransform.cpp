#include "platform/ui/RectTransform.h"

#include "platform/assets/FieldReader.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace tf {

namespace {
// The top rectangle of a canvas is the canvas itself, whatever size it was authored at: on a
// taller or wider screen its children anchor to the real edges.
bool IsCanvasRoot(const RectTransform& rt) {
    const GameObject* o = rt.GetGameObject();
    if (!o || !o->GetComponent<Canvas>()) return false;
    const GameObject* p = o->GetParent();
    return !p || !p->GetComponent<RectTransform>();
}

Vector2 CurrentCanvasSize(const RectTransform& rt) {
    const GameObject* o = rt.GetGameObject();
    const Vector2 reference(UISystem::kReferenceWidth, UISystem::kReferenceHeight);
    return UISystem::CanvasSize(o ? o->GetScene().input.screenSize : reference);
}
}  // namespace

Vector2 RectTransform::Size() const { return IsCanvasRoot(*this) ? CurrentCanvasSize(*this) : sizeDelta; }

void RectTransform::Reflect(FieldReader& f) {
    f.Field("anchoredPosition", anchoredPosition);
    f.Field("sizeDelta", sizeDelta);
    f.Field("anchor", anchor);
    f.Field("pivot", pivot);
}

namespace {
// Maps a rectangle's own unscaled frame (origin at its bottom-left corner) to the canvas:
// canvas point = scale * local point + offset.
struct CanvasMap {
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
};

CanvasMap MapOf(const RectTransform& rt) {
    const GameObject* p = rt.GetGameObject()->GetParent();
    const RectTransform* parent = p ? p->GetComponent<RectTransform>() : nullptr;
    CanvasMap up;
    Vector2 parentSize = parent ? parent->Size() : CurrentCanvasSize(rt);
    if (parent) up = MapOf(*parent);
    const Vector3 s3 = rt.GetTransform().GetLocalScale();
    const Vector2 own{s3.x, s3.y};
    CanvasMap m;
    m.scale = up.scale * own;
    if (IsCanvasRoot(rt)) {
        m.offset = {0, 0};  // the canvas covers the screen from its bottom-left corner
        return m;
    }
    const Vector2 pivotInParent = parentSize * rt.anchor + rt.anchoredPosition;
    m.offset = up.scale * (pivotInParent - rt.sizeDelta * rt.pivot * own) + up.offset;
    return m;
}
}  // namespace

void RectTransform::CanvasRect(Vector2& min, Vector2& size) const {
    const CanvasMap m = MapOf(*this);
    min = m.offset;
    size = m.scale * Size();
}

Vector2 RectTransform::CanvasScale() const { return MapOf(*this).scale; }

}  // namespace tf
