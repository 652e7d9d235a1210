#include "core/StorageManager.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"

namespace tf {

namespace {

// A stored counter outside [0, kMaxCounter] was written by something else (an old build, a hand
// edit, a damaged file): it reads as the nearest bound, with a warning, and the store is put right
// so that the warning is given once and nothing downstream ever sees the bad value.
int32_t ReadCounter(const char* key) {
    const int32_t stored = Prefs::GetInt(key);
    const int32_t value = std::clamp(stored, 0, StorageManager::kMaxCounter);
    if (value != stored) {
        Log::Warning(fmt::format("Progress: stored \"{}\" is {}, outside 0 to {}; reading {}", key, stored,
                                 StorageManager::kMaxCounter, value));
        Prefs::SetInt(key, value);
    }
    return value;
}

// Every advance goes through here: past the bound a counter stays at the bound, never wraps.
int32_t Saturated(const char* key, int32_t value) {
    const int32_t kept = std::clamp(value, 0, StorageManager::kMaxCounter);
    if (kept != value)
        Log::Warning(fmt::format("Progress: \"{}\" would become {}, outside 0 to {}; it stays at {}", key, value,
                                 StorageManager::kMaxCounter, kept));
    return kept;
}

}  // namespace

void StorageManager::CurrentLevelIndex(int32_t value) {
    value = Saturated(HIGH_SCORE_LEVEL_KEY, value);
    _currentLevelIndex = value;
    if (value > Prefs::GetInt(HIGH_SCORE_LEVEL_KEY)) Prefs::SetInt(HIGH_SCORE_LEVEL_KEY, value);
}

void StorageManager::CurrentMoneyIndex(int32_t value) {
    value = Saturated(SCORE_MONEY_KEY, value);
    _currentMoneyIndex = value;
    if (value != Prefs::GetInt(SCORE_MONEY_KEY)) Prefs::SetInt(SCORE_MONEY_KEY, value);
}

void StorageManager::PiggyBankIndex(int32_t value) {
    value = Saturated(PIGGY_BANK_KEY, value);
    _currentPiggyBankIndex = value;
    if (value > Prefs::GetInt(PIGGY_BANK_KEY)) Prefs::SetInt(PIGGY_BANK_KEY, value);
}

int32_t StorageManager::HighScoreLevelIndex() const { return ReadCounter(HIGH_SCORE_LEVEL_KEY); }
void StorageManager::HighScoreLevelIndex(int32_t v) { Prefs::SetInt(HIGH_SCORE_LEVEL_KEY, Saturated(HIGH_SCORE_LEVEL_KEY, v)); }
int32_t StorageManager::SavedScoreMoneyIndex() const { return ReadCounter(SCORE_MONEY_KEY); }
void StorageManager::SavedScoreMoneyIndex(int32_t v) { Prefs::SetInt(SCORE_MONEY_KEY, Saturated(SCORE_MONEY_KEY, v)); }
int32_t StorageManager::SavedScorePiggyBankIndex() const { return ReadCounter(PIGGY_BANK_KEY); }
void StorageManager::SavedScorePiggyBankIndex(int32_t v) { Prefs::SetInt(PIGGY_BANK_KEY, Saturated(PIGGY_BANK_KEY, v)); }
int32_t StorageManager::SkinIndex() const { return ReadCounter(SKIN_ID_KEY); }
void StorageManager::SkinIndex(int32_t v) { Prefs::SetInt(SKIN_ID_KEY, Saturated(SKIN_ID_KEY, v)); }
int32_t StorageManager::ClaimedSkinIndex() const { return ReadCounter(CLAIMED_SKIN_ID_KEY); }
void StorageManager::ClaimedSkinIndex(int32_t v) { Prefs::SetInt(CLAIMED_SKIN_ID_KEY, Saturated(CLAIMED_SKIN_ID_KEY, v)); }
int32_t StorageManager::SkinPercent() const { return ReadCounter(SKIN_PERCENT_KEY); }
void StorageManager::SkinPercent(int32_t v) { Prefs::SetInt(SKIN_PERCENT_KEY, Saturated(SKIN_PERCENT_KEY, v)); }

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
