/*
 * Switches between a reward screen and the screen it was opened from, by activating one and
 * deactivating the other. Awake binds the buttons that exist already and binds again when a
 * pending screen is built; flags keep a button from getting two listeners. Close also restores the
 * tap hint and the money text.
 */
#include "economy/RewardScreenLink.h"

#include "core/FirstStartManager.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/ui/Button.h"
#include "presentation/TutorialCursor.h"
#include "presentation/UIManager.h"

namespace tf {

void RewardScreenLink::Reflect(FieldReader& f) {
    f.Field("openButton", openButton);
    f.Field("screen", screen);
    f.Field("backTo", backTo);
    f.Field("closeButtons", closeButtons);
}

void RewardScreenLink::Awake() {
    BindButtons();
    Ref<RewardScreenLink> self(this);
    // Either screen may hold buttons that do not exist yet, so both are watched.
    for (GameObject* part : {screen.Get(), backTo.Get()})
        if (part && part->BuildPending())
            part->WhenBuilt([self](GameObject&) {
                if (RewardScreenLink* l = self.Get()) l->BindButtons();
            });
}

void RewardScreenLink::BindButtons() {
    Ref<RewardScreenLink> self(this);
    if (Button* b = openButton.Get(); b && !openBound) {
        openBound = true;
        b->interactable = true;
        b->AddListener([self] {
            if (RewardScreenLink* l = self.Get()) l->Open();
        });
    }
    // Resizing keeps the flags already set, so a repeated call binds only buttons that were
    // missing before.
    closeBound.resize(closeButtons.size(), false);
    for (size_t i = 0; i < closeButtons.size(); ++i)
        if (Button* b = closeButtons[i].Get(); b && !closeBound[i]) {
            closeBound[i] = true;
            b->AddListener([self] {
                if (RewardScreenLink* l = self.Get()) l->Close();
            });
        }
}

void RewardScreenLink::Open() {
    // Checked before backTo is hidden; otherwise a missing screen would leave the player with
    // neither.
    if (!screen) return;
    if (GameObject* back = backTo.Get()) back->SetActive(false);
    screen->SetActive(true);
    // The tap hint of the menu would point through the screen at a Play button that is not there.
    if (TutorialCursor* hint = GetScene().FindObjectOfType<TutorialCursor>()) hint->DeactivateTutorial();
}

void RewardScreenLink::Close() {
    if (GameObject* s = screen.Get()) s->SetActive(false);
    if (GameObject* back = backTo.Get()) back->SetActive(true);
    // Back on the menu before the first level: the tap hint comes back with it.
    FirstStartManager* first = GetScene().FindObjectOfType<FirstStartManager>();
    TutorialCursor* hint = GetScene().FindObjectOfType<TutorialCursor>();
    const UIManager* menu = GetScene().FindObjectOfType<UIManager>();
    // The hint returns only when this link leads back to the menu canvas. A link that closes onto
    // another screen, such as the chest room, skips it.
    if (first && first->isItFirstStart && hint && menu && menu->canvasMenu.Get() == backTo.Get()) {
        hint->ActivateTutorial();
        hint->ClickTutorial();
    }
    // Coins may have changed on the screen just left.
    if (UIManager* ui = GetScene().FindObjectOfType<UIManager>()) ui->RenewMoneyCount();
}

}  // namespace tf
