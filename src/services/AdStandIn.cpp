/*
 * Copies the local advert provider's screen state onto a panel on every update, and passes a press
 * of the close button back to that provider.
 */
#include "services/AdStandIn.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/assets/FieldReader.h"
#include "platform/sdk/AdLocalProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {
// Null when no provider is installed or it is of another kind; Update then works from a default
// Screen.
AdLocalProvider* LocalProvider() { return dynamic_cast<AdLocalProvider*>(AdProvider::Installed().get()); }
}  // namespace

void AdStandIn::Reflect(FieldReader& f) {
    f.Field("panel", panel);
    f.Field("headline", headline);
    f.Field("countdown", countdown);
    f.Field("closeButton", closeButton);
}

void AdStandIn::Awake() {
    if (Button* close = closeButton.Get())
        close->AddListener([] {
            if (AdLocalProvider* ads = LocalProvider()) ads->CloseEarly();
        });
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

void AdStandIn::Update() {
    AdLocalProvider* ads = LocalProvider();
    const AdLocalProvider::Screen screen = ads ? ads->OnScreen() : AdLocalProvider::Screen{};
    GameObject* p = panel.Get();
    if (!p) return;
    // Touches the panel only when its state differs from the provider's.
    if (p->activeSelf() != screen.onScreen) p->SetActive(screen.onScreen);
    if (!screen.onScreen) return;
    if (Text* t = headline.Get())
        t->text = screen.rewarded ? "REWARD AFTER THE ADVERT" : "ADVERT";
    // Rounds up, so 4.2 s left reads 5 and 0 appears only once the time has run out.
    if (Text* t = countdown.Get()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, screen.secondsLeft))));
}

}  // namespace tf
