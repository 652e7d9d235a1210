#include "presentation/UIManager.h"

#include <string>

#include "core/FirstStartManager.h"
#include "core/StorageManager.h"
#include "economy/RewardScreenLink.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"

namespace tf {

void UIManager::Reflect(FieldReader& f) {
    f.Field("moneyCount", moneyCount);
    f.Field("canvasMenu", canvasMenu);
    f.Field("canvasShop", canvasShop);
    f.Field("canvasFortune", canvasFortune);
    f.Field("chestRandom", chestRandom);
    f.Field("playButton", playButton);
}

void UIManager::ShowMenu() {
    if (GameObject* o = canvasMenu.Get()) o->SetActive(true);
    for (GameObject* o : {canvasShop.Get(), canvasFortune.Get(), chestRandom.Get()})
        if (o) o->SetActive(false);
    RenewMoneyCount();
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayMenuMusic();
}

void UIManager::Start() {
    ShowMenu();
    firstStart = GetScene().FindObjectOfType<FirstStartManager>();
    if (Button* play = playButton.Get()) {
        Ref<UIManager> self(this);
        play->AddListener([self] {
            if (UIManager* m = self.Get()) m->HideMenu();
        });
    }
}

std::function<void()> UIManager::leaveGame;

void UIManager::Update() {
    FirstStartManager* first = firstStart.Get();
    GameObject* menu = canvasMenu.Get();
    if (first && !first->isItFirstStart && menu && menu->activeSelf()) HideMenu();
    if (Input::GetKeyDown(BACK_KEY)) Back();
}

void UIManager::Back() {
    // An advert on screen holds the game (its time stands still): it is not the menu's to close.
    if (Time::TimeScale() == 0) return;
    // Every screen of the menu is opened and closed by a link; the one whose screen shows is open.
    for (RewardScreenLink* link : GetScene().FindObjectsOfType<RewardScreenLink>()) {
        const GameObject* screen = link->screen.Get();
        if (!screen || !screen->activeInHierarchy()) continue;
        for (const Ref<Button>& close : link->closeButtons) {
            Button* b = close.Get();
            if (b && b->interactable && b->IsActiveAndEnabled()) {
                b->Press();
                return;
            }
        }
        return;  // its way out is locked for now
    }
    const GameObject* menu = canvasMenu.Get();
    if (!menu || !menu->activeInHierarchy()) return;
    Log::Info("UIManager - back on the main menu: leaving the game");
    if (leaveGame) leaveGame();
}

bool UIManager::PressStartsLevel(const Vector2& screen) const {
    // A tap released in this same frame has already pressed its button (and may have closed the
    // screen it was on): it was that button's.
    const UIEventSystem* events = GetScene().FindSystem<UIEventSystem>();
    const Button* released = events ? events->PressedThisFrame() : nullptr;
    if (released && released != playButton.Get()) return false;
    const GameObject* menu = canvasMenu.Get();
    if (!menu) return true;
    if (!menu->activeInHierarchy()) return false;
    Button* pressed = UISystem::ButtonAt(GetScene(), screen);
    return !pressed || pressed == playButton.Get();
}

void UIManager::HideMenu() {
    if (GameObject* o = canvasMenu.Get()) o->SetActive(false);
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayLevelMusic();
}

void UIManager::OnEnable() { RenewMoneyCount(); }

void UIManager::RenewMoneyCount() {
    Text* text = moneyCount.Get();
    StorageManager* store = Singleton<StorageManager>::Instance();
    if (!text || !store) return;
    text->text = std::to_string(store->CurrentMoneyIndex());
}

}  // namespace tf
