#include "core/StorageManager.h"

#include "platform/storage/Prefs.h"

namespace tf {

void StorageManager::CurrentLevelIndex(int32_t value) {
    _currentLevelIndex = value;
    if (value > Prefs::GetInt(HIGH_SCORE_LEVEL_KEY)) Prefs::SetInt(HIGH_SCORE_LEVEL_KEY, value);
}

void StorageManager::CurrentMoneyIndex(int32_t value) {
    _currentMoneyIndex = value;
    if (value != Prefs::GetInt(SCORE_MONEY_KEY)) Prefs::SetInt(SCORE_MONEY_KEY, value);
}

void StorageManager::PiggyBankIndex(int32_t value) {
    _currentPiggyBankIndex = value;
    if (value > Prefs::GetInt(PIGGY_BANK_KEY)) Prefs::SetInt(PIGGY_BANK_KEY, value);
}

int32_t StorageManager::HighScoreLevelIndex() const { return Prefs::GetInt(HIGH_SCORE_LEVEL_KEY); }
void StorageManager::HighScoreLevelIndex(int32_t v) { Prefs::SetInt(HIGH_SCORE_LEVEL_KEY, v); }
int32_t StorageManager::SavedScoreMoneyIndex() const { return Prefs::GetInt(SCORE_MONEY_KEY); }
void StorageManager::SavedScoreMoneyIndex(int32_t v) { Prefs::SetInt(SCORE_MONEY_KEY, v); }
int32_t StorageManager::SavedScorePiggyBankIndex() const { return Prefs::GetInt(PIGGY_BANK_KEY); }
void StorageManager::SavedScorePiggyBankIndex(int32_t v) { Prefs::SetInt(PIGGY_BANK_KEY, v); }
int32_t StorageManager::SkinIndex() const { return Prefs::GetInt(SKIN_ID_KEY); }
void StorageManager::SkinIndex(int32_t v) { Prefs::SetInt(SKIN_ID_KEY, v); }
int32_t StorageManager::ClaimedSkinIndex() const { return Prefs::GetInt(CLAIMED_SKIN_ID_KEY); }
void StorageManager::ClaimedSkinIndex(int32_t v) { Prefs::SetInt(CLAIMED_SKIN_ID_KEY, v); }
int32_t StorageManager::SkinPercent() const { return Prefs::GetInt(SKIN_PERCENT_KEY); }
void StorageManager::SkinPercent(int32_t v) { Prefs::SetInt(SKIN_PERCENT_KEY, v); }

void StorageManager::ClearPiggyBankPrefs() {
    Prefs::SetInt(PIGGY_BANK_KEY, 0);
    _currentPiggyBankIndex = 0;
}

void StorageManager::ClearLevelPrefs() {
    Prefs::SetInt(HIGH_SCORE_LEVEL_KEY, 0);
    _currentLevelIndex = 0;
}

void StorageManager::ClearMoneyPrefs() {
    Prefs::SetInt(SCORE_MONEY_KEY, 0);
    _currentMoneyIndex = 0;
}

void StorageManager::ClearSkins() {
    Prefs::SetInt(SKIN_PERCENT_KEY, 0);
    Prefs::SetInt(SKIN_ID_KEY, 0);
    Prefs::SetInt(CLAIMED_SKIN_ID_KEY, 0);
}

}  // namespace tf
