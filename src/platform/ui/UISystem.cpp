#include "platform/ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf {

float UISystem::CanvasScale(const Vector2& screenSize) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return 1;
    // The reference canvas fits the screen whole, and the longer side gets the room left over: a
    // tall phone gains height, a tablet width, and nothing authored falls off an edge.
    return std::min(screenSize.x / kReferenceWidth, screenSize.y / kReferenceHeight);
}

Vector2 UISystem::CanvasSize(const Vector2& screenSize) {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return {kReferenceWidth, kReferenceHeight};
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
