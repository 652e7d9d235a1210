/*
 * Adds a configured reward to a stored counter and pays out once the counter reaches the bank
 * size. PiggyBankInit loads size, reward and saved content; PiggyBankAddReward then changes the
 * content and writes the result back to the StorageManager. A payout also renews the menu's money
 * text and shows a popup that hides itself after a delay.
 */
#include "economy/PiggyBank.h"

#include "core/DevSwitch.h"
#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "presentation/UIManager.h"

namespace tf {

void PiggyBank::Reflect(FieldReader& f) {
    f.Field("payoutPopup", payoutPopup);
    f.Field("payoutText", payoutText);
    f.Field("popupSeconds", popupSeconds);
}

void PiggyBank::Start() {
    PiggyBankInit();
    if (GameObject* popup = payoutPopup.Get()) popup->SetActive(false);
}

void PiggyBank::Update() {
    if (DeveloperInputs() && Input::GetKeyDown("5")) PiggyBankAddReward();
}

// With no GameConfig or StorageManager the matching fields keep their present values, yet the bank
// still counts as initialised.
void PiggyBank::PiggyBankInit() {
    if (GameConfig* config = GameConfig::Instance()) {
        bankSize = config->PiggyBankSettings.piggyBankSize;
        rewardSize = config->PiggyBankSettings.coinReward;
    }
    if (StorageManager* store = StorageManager::Instance()) bankContent = store->PiggyBankIndex();
    initialised = true;
}

void PiggyBank::PiggyBankAddReward() {
    // A win in the very frame the scene starts comes before Start: read the settings first.
    if (!initialised) PiggyBankInit();
    StorageManager* store = StorageManager::Instance();
    const int32_t before = bankContent;
    bankContent += rewardSize;
    bool paid = false;
    // With size 100 and reward 30, content 50 becomes 80 and is saved; content 90 becomes 120, so
    // 100 is paid and the content restarts at 0.
    if (bankContent < bankSize) {
        if (store) store->PiggyBankIndex(bankContent);
    } else {
        if (store) {
            store->CurrentMoneyIndex(store->CurrentMoneyIndex() + bankSize);
            store->ClearPiggyBankPrefs();
        }
        bankContent = 0;
        paid = true;
    }
    // Logged after the payment, so the money shown already includes a payout.
    WriteLog(before, rewardSize, bankContent, store ? store->CurrentMoneyIndex() : 0);
    if (paid) {
        if (UIManager* ui = GetScene().FindObjectOfType<UIManager>()) ui->RenewMoneyCount();
        ShowPayout();
    }
}

void PiggyBank::WriteLog(int32_t bankContenBefore, int32_t addReward, int32_t bankContentNow, int32_t playerMoney) {
    Log::Info("PiggyBank - Content_Before: " + std::to_string(bankContenBefore) + ", Reward: " +
              std::to_string(addReward) + ", Content_Now: " + std::to_string(bankContentNow) +
              ", Player Money: " + std::to_string(playerMoney));
}

void PiggyBank::ShowPayout() {
    GameObject* popup = payoutPopup.Get();
    if (!popup) return;
    if (Text* t = payoutText.Get()) t->text = "+" + std::to_string(bankSize);
    popup->SetActive(true);
    // The callback holds a Ref and asks it again, since the popup may be gone when the delay ends.
    Ref<GameObject> ref(popup);
    // Real time: the popup must not hang on screen while an advert pauses the game.
    StartDelayed(
        popupSeconds,
        [ref] {
            if (GameObject* p = ref.Get()) p->SetActive(false);
        },
        true);
}

}  // namespace tf
