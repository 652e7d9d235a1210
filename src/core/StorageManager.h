// The player's lasting progress: level counter, money and piggy bank held in memory and written
// through to the persistent store under guarded setters; skin progress read and written directly.
#pragma once

#include "core/Singleton.h"

namespace tf {

class StorageManager : public Singleton<StorageManager> {
public:
    static constexpr const char* HIGH_SCORE_LEVEL_KEY = "HighScoreLevelIndex";
    static constexpr const char* SCORE_MONEY_KEY = "ScoreMoneyKey";
    static constexpr const char* PIGGY_BANK_KEY = "PiggyBankKey";
    static constexpr const char* SKIN_ID_KEY = "SkinIdKey";
    static constexpr const char* CLAIMED_SKIN_ID_KEY = "ClaimedSkinIdKey";
    static constexpr const char* SKIN_PERCENT_KEY = "SkinPercentKey";

    // The most any stored counter (level, money, piggy bank, skins) holds. Far beyond play, and far
    // enough below the 32-bit limit that adding any authored amount to it cannot overflow.
    static constexpr int32_t kMaxCounter = 1000000000;

    const char* TypeName() const override { return "StorageManager"; }

    int32_t CurrentLevelIndex() const { return _currentLevelIndex; }
    void CurrentLevelIndex(int32_t value);  // stored only when above the stored value
    int32_t CurrentMoneyIndex() const { return _currentMoneyIndex; }
    void CurrentMoneyIndex(int32_t value);  // stored whenever it differs from the stored value
    int32_t PiggyBankIndex() const { return _currentPiggyBankIndex; }
    void PiggyBankIndex(int32_t value);     // stored only when above the stored value

    int32_t HighScoreLevelIndex() const;
    void HighScoreLevelIndex(int32_t value);
    int32_t SavedScoreMoneyIndex() const;
    void SavedScoreMoneyIndex(int32_t value);
    int32_t SavedScorePiggyBankIndex() const;
    void SavedScorePiggyBankIndex(int32_t value);
    int32_t SkinIndex() const;
    void SkinIndex(int32_t value);
    int32_t ClaimedSkinIndex() const;
    void ClaimedSkinIndex(int32_t value);
    int32_t SkinPercent() const;
    void SkinPercent(int32_t value);

    void ClearPiggyBankPrefs();
    void ClearLevelPrefs();
    void ClearMoneyPrefs();
    void ClearSkins();

    int32_t _currentLevelIndex = 0;
    int32_t _currentMoneyIndex = 0;
    int32_t _currentPiggyBankIndex = 0;
};

}  // namespace tf
