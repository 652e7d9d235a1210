// The piggy bank: every won level drops a few coins into a stored counter of its own, and when it is
// full its whole size is paid into the player's money at once (coins above the size are dropped).
// It lives with the scene's services so that a win finds it while the menu is put away; a short
// popup tells the player when it pays.
#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"

namespace tf {

class Text;

class PiggyBank : public Singleton<PiggyBank> {
public:
    int32_t bankSize = 0;
    int32_t rewardSize = 0;
    int32_t bankContent = 0;

    // The payout popup: shown for `popupSeconds` of real time when the bank pays.
    Ref<GameObject> payoutPopup;
    Ref<Text> payoutText;
    float popupSeconds = 2.5f;

    const char* TypeName() const override { return "PiggyBank"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void Update() override;

    void PiggyBankInit();
    void PiggyBankAddReward();
    void WriteLog(int32_t bankContenBefore, int32_t addReward, int32_t bankContentNow, int32_t playerMoney);

    bool IsInitialised() const { return initialised; }

private:
    void ShowPayout();
    bool initialised = false;
};

}  // namespace tf
