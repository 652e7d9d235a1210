#include "platform/ui/Widgets.h"

#include "platform/assets/FieldReader.h"
#include "platform/scene/Scene.h"

namespace tf {

namespace {
constexpr float kRefW = 1080, kRefH = 1920;
}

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
    Vector2 parentSize{kRefW, kRefH};
    if (parent) {
        up = MapOf(*parent);
        parentSize = parent->sizeDelta;
    }
    const Vector3 s3 = rt.GetTransform().localScale;
    const Vector2 own{s3.x, s3.y};
    const Vector2 pivotInParent = parentSize * rt.anchor + rt.anchoredPosition;
    CanvasMap m;
    m.scale = up.scale * own;
    m.offset = up.scale * (pivotInParent - rt.sizeDelta * rt.pivot * own) + up.offset;
    return m;
}
}  // namespace

void RectTransform::CanvasRect(Vector2& min, Vector2& size) const {
    const CanvasMap m = MapOf(*this);
    min = m.offset;
    size = m.scale * sizeDelta;
}

Vector2 RectTransform::CanvasScale() const { return MapOf(*this).scale; }

void Canvas::Reflect(FieldReader& f) {
    f.Field("referenceSize", referenceSize);
    f.Field("sortOrder", sortOrder);
}

void CanvasGroup::Reflect(FieldReader& f) {
    f.Field("alpha", alpha);
    f.Field("blocksRaycasts", blocksRaycasts);
    f.Field("interactable", interactable);
}

void Text::Reflect(FieldReader& f) {
    f.Field("text", text);
    f.Field("color", color);
    f.Field("fontSize", fontSize);
}

void Image::Reflect(FieldReader& f) {
    f.Field("sprite", sprite);
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
}

void Button::Reflect(FieldReader& f) { f.Field("interactable", interactable); }

void Button::OnEnable() { GetScene().System<UIEventSystem>(); }

void UIEventSystem::AfterInput() {
    pressed = nullptr;
    if (!scene.input.pointerReleased) return;
    if (Button* b = UISystem::ButtonAt(scene, scene.input.pointerPosition)) {
        pressed = Ref<Button>(b);
        b->Press();
    }
}

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // A listener may add or remove listeners; call the ones present at the press.
    auto listeners = onClick;
    for (auto& l : listeners)
        if (l) l();
}

bool UISystem::ScreenToCanvas(const Vector2& screen, const Vector2& screenSize, Vector2& canvas) {
    if (screenSize.x <= 0 || screenSize.y <= 0) return false;
    canvas = {screen.x / screenSize.x * kRefW, screen.y / screenSize.y * kRefH};
    return true;
}

bool UISystem::CanvasToScreen(const Vector2& canvas, const Vector2& screenSize, Vector2& screen) {
    screen = {canvas.x / kRefW * screenSize.x, canvas.y / kRefH * screenSize.y};
    return true;
}

namespace {
bool Hittable(const GameObject* o) {
    for (const GameObject* g = o; g; g = g->GetParent()) {
        const CanvasGroup* cg = g->GetComponent<CanvasGroup>();
        if (cg && (!cg->interactable || !cg->blocksRaycasts)) return false;
    }
    return true;
}
}  // namespace

Button* UISystem::ButtonAt(Scene& scene, const Vector2& screen) {
    Vector2 c;
    if (!ScreenToCanvas(screen, scene.input.screenSize, c)) return nullptr;
    Button* hit = nullptr;
    // Later objects draw on top; the last one under the point wins.
    for (Button* b : scene.FindObjectsOfType<Button>()) {
        RectTransform* rt = b->GetComponent<RectTransform>();
        if (!rt || !b->interactable || !Hittable(b->GetGameObject())) continue;
        Vector2 min, size;
        rt->CanvasRect(min, size);
        if (size.x <= 0 || size.y <= 0) continue;  // collapsed to nothing
        if (c.x >= min.x && c.x < min.x + size.x && c.y >= min.y && c.y < min.y + size.y) hit = b;
    }
    return hit;
}

bool UISystem::ButtonCentre(Scene& scene, const std::string& name, Vector2& screen) {
    GameObject* o = scene.FindByName(name);
    if (!o) return false;
    RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) return false;
    Vector2 min, size;
    rt->CanvasRect(min, size);
    return CanvasToScreen(min + size * 0.5f, scene.input.screenSize, screen);
}

}  // namespace tf
