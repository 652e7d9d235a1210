#include "presentation/UIManager.h"

#include <string>

#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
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

void UIManager::Update() {
    FirstStartManager* first = firstStart.Get();
    GameObject* menu = canvasMenu.Get();
    if (first && !first->isItFirstStart && menu && menu->activeSelf()) HideMenu();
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
