#include "app/ResultScreenBot.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace tf {

namespace {
// In the order a player meets them: the offers' decline buttons, then continue or retry.
const char* const kButtons[] = {"EnoughCoinsButton", "EnoughSkinsButton", "buttonLvlCmplt", "buttonLvlFailed"};

bool Pressable(Scene& scene, const char* name) {
    GameObject* o = scene.FindByName(name);
    if (!o) return false;
    Button* b = o->GetComponent<Button>();
    RectTransform* rt = o->GetComponent<RectTransform>();
    if (!b || !rt || !b->interactable) return false;
    Vector2 centre;
    if (!UISystem::ButtonCentre(scene, name, centre)) return false;
    return UISystem::ButtonAt(scene, centre) == b;
}
}  // namespace

bool ResultScreenBot::Poll(Scene& scene, long frame, std::vector<InputEvent>& out) {
    const char* ready = nullptr;
    for (const char* name : kButtons)
        if (Pressable(scene, name)) {
            ready = name;
            break;
        }
    if (!ready) {
        readySince = -1;
        readyButton.clear();
        return false;
    }
    if (readyButton != ready) {
        readyButton = ready;
        readySince = frame;
    }
    if (frame - readySince < readFrames) return false;
    out.push_back({InputEvent::Click, {0, 0}, readyButton});
    readySince = -1;
    readyButton.clear();
    return true;
}

}  // namespace tf
