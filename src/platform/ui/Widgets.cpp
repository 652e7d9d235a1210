#include "platform/ui/Widgets.h"

#include "platform/assets/FieldReader.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace tf {

namespace {
constexpr float kRefW = 1080, kRefH = 1920;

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
    return UISystem::CanvasSize(o ? o->GetScene().input.screenSize : Vector2(kRefW, kRefH));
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
    const Vector3 s3 = rt.GetTransform().localScale;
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
    f.Enum("alignment", alignment, 9);
    f.Enum("fontStyle", fontStyle, 2);
    f.Field("upperCase", upperCase);
}

TextPlacement Text::Placement(const Vector2& boxSize) const {
    TextPlacement p;
    const int a = static_cast<int>(alignment);
    p.horizontal = static_cast<TextPlacement::Horizontal>(a % 3);
    p.vertical = static_cast<TextPlacement::Vertical>(a / 3);
    p.halfSize = boxSize * 0.5f;
    p.upperCase = upperCase;
    return p;
}

float Text::PreferredWidth() const {
    float w = 0, h = 0;
    GlyphAtlas::Shared(fontStyle == FontStyle::Bold).Measure(text, w, h, upperCase);
    return w * fontSize;
}

void Image::Reflect(FieldReader& f) {
    f.Field("sprite", sprite);
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
    f.Enum("imageType", type, 2);
    f.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

void Shadow::Reflect(FieldReader& f) {
    f.Field("effectColor", effectColor);
    f.Field("effectDistance", effectDistance);
    f.Field("useGraphicAlpha", useGraphicAlpha);
}

void Shadow::Offsets(std::vector<Vector2>& out) const { out.push_back(effectDistance); }

void Outline::Offsets(std::vector<Vector2>& out) const {
    const Vector2 d = effectDistance;
    for (Vector2 o : {Vector2(d.x, d.y), Vector2(-d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, -d.y), Vector2(d.x, 0),
                      Vector2(-d.x, 0), Vector2(0, d.y), Vector2(0, -d.y)})
        out.push_back(o);
}

void Button::Reflect(FieldReader& f) {
    f.Field("interactable", interactable);
    f.Field("pressedColor", pressedColor);
}

bool Button::IsPressed() const {
    if (!IsActiveAndEnabled()) return false;
    return GetScene().System<UIEventSystem>().HeldDown() == this;
}

void Button::OnEnable() { GetScene().System<UIEventSystem>(); }

void UIEventSystem::AfterInput() {
    pressed = nullptr;
    const InputState& in = scene.input;
    if (in.pointerPressed) held = Ref<Button>(UISystem::ButtonAt(scene, in.pointerPosition));
    if (in.pointerReleased) {
        held = nullptr;
        if (Button* b = UISystem::ButtonAt(scene, in.pointerPosition)) {
            pressed = Ref<Button>(b);
            b->Press();
        }
        return;
    }
    // A finger that slides off its button lets it up; one that lifts elsewhere presses nothing.
    if (held && (!in.pointerHeld || UISystem::ButtonAt(scene, in.pointerPosition) != held.Get())) held = nullptr;
}

std::function<void()> Button::anyPress;

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    if (anyPress) anyPress();
    // A listener may add or remove listeners; call the ones present at the press.
    auto listeners = onClick;
    for (auto& l : listeners)
        if (l) l();
}

float UISystem::CanvasScale(const Vector2& screenSize) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return 1;
    // The reference canvas fits the screen whole, and the longer side gets the room left over: a
    // tall phone gains height, a tablet width, and nothing authored falls off an edge.
    return std::min(screenSize.x / kRefW, screenSize.y / kRefH);
}

Vector2 UISystem::CanvasSize(const Vector2& screenSize) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return {kRefW, kRefH};
    return screenSize / CanvasScale(screenSize);
}

bool UISystem::ScreenToCanvas(const Vector2& screen, const Vector2& screenSize, Vector2& canvas) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return false;
    canvas = screen / CanvasScale(screenSize);
    return true;
}

bool UISystem::CanvasToScreen(const Vector2& canvas, const Vector2& screenSize, Vector2& screen) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return false;
    screen = canvas * CanvasScale(screenSize);
    return true;
}

namespace {
bool Inside(const RectTransform& rt, const Vector2& c) {
    Vector2 min, size;
    rt.CanvasRect(min, size);
    if (size.x <= 0 || size.y <= 0) return false;  // collapsed to nothing
    return c.x >= min.x && c.x < min.x + size.x && c.y >= min.y && c.y < min.y + size.y;
}

// Walks a widget tree in drawing order; the last catching object under the point is on top.
void Raycast(GameObject* o, const Vector2& c, GameObject*& hit) {
    if (!o->activeSelf() || o->IsDestroyed()) return;
    if (const CanvasGroup* cg = o->GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts) return;
    if (const RectTransform* rt = o->GetComponent<RectTransform>()) {
        const Image* img = o->GetComponent<Image>();
        const bool catches = img ? img->raycastTarget : o->GetComponent<Button>() != nullptr;
        if (catches && Inside(*rt, c)) hit = o;
    }
    for (GameObject* child : o->Children()) Raycast(child, c, hit);
}

int SortOrderOf(const GameObject* o) {
    const Canvas* canvas = o->GetComponent<Canvas>();
    return canvas ? canvas->sortOrder : 0;
}

bool GroupsInteractable(const GameObject* o) {
    for (const GameObject* g = o; g; g = g->GetParent()) {
        const CanvasGroup* cg = g->GetComponent<CanvasGroup>();
        if (cg && !cg->interactable) return false;
    }
    return true;
}
}  // namespace

GameObject* UISystem::RaycastAt(Scene& scene, const Vector2& screen) {
    Vector2 c;
    if (!ScreenToCanvas(screen, scene.input.screenSize, c)) return nullptr;
    // The tops of the widget trees: rectangles whose parent is no rectangle.
    std::vector<GameObject*> roots;
    for (RectTransform* rt : scene.FindObjectsOfType<RectTransform>()) {
        GameObject* o = rt->GetGameObject();
        const GameObject* p = o->GetParent();
        if (!p || !p->GetComponent<RectTransform>()) roots.push_back(o);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return SortOrderOf(a) < SortOrderOf(b); });
    GameObject* hit = nullptr;
    for (GameObject* root : roots) Raycast(root, c, hit);
    return hit;
}

Button* UISystem::ButtonAt(Scene& scene, const Vector2& screen) {
    for (GameObject* o = RaycastAt(scene, screen); o; o = o->GetParent()) {
        Button* b = o->GetComponent<Button>();
        if (!b) continue;
        // The first button up the tree takes the touch, whether or not it may act on it.
        if (!b->interactable || !b->IsActiveAndEnabled() || !GroupsInteractable(o)) return nullptr;
        return b;
    }
    return nullptr;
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
