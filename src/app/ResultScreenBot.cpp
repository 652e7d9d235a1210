#include "app/ResultScreenBot.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace tf {

namespace {
// The advert offers of the win screen, tried once per screen when the bot wants one.
const char* const kOffers[] = {"buttonClaimCoins", "buttonClaimSkin"};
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

bool IsOffer(std::string_view name) {
    for (const char* offer : kOffers)
        if (name == offer) return true;
    return false;
}
}  // namespace

bool ResultScreenBot::WantsOffer(std::string_view offer) const {
    if (offer == "buttonClaimSkin") return true;
    return coinOfferCycle > 0 && screensDone % coinOfferCycle < coinOffersPerCycle;
}

bool ResultScreenBot::Poll(Scene& scene, long frame, std::vector<InputEvent>& out) {
    // The bot is asked every frame while a level is decided; a gap means a level was played since,
    // so this is a new result screen (a second tap on continue must not count as one).
    if (lastPoll >= 0 && frame != lastPoll + 1) {
        ++screensDone;
        offerTried = false;
    }
    lastPoll = frame;
    // An advert on screen stops game time; nothing under it can be touched until it is gone.
    if (scene.time.timeScale == 0) {
        readySince = -1;
        readyButton.clear();
        return false;
    }
    const char* ready = nullptr;
    if (!offerTried)
        for (const char* name : kOffers)
            if (WantsOffer(name) && Pressable(scene, name)) {
                ready = name;
                break;
            }
    if (!ready)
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
    if (IsOffer(readyButton)) offerTried = true;
    readySince = -1;
    readyButton.clear();
    return true;
}

}  // namespace tf
