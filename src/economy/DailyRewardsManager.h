// The daily reward screen: one reward per day of a repeating cycle (coins, a coin chest, an item
// chest or a room chest, whichever element the screen shows for that day), due 24 hours after the
// last one was taken; after two days without one the cycle starts again at its first day. The time
// of the last opening is kept in the store as UTC date parts, so a time-zone or daylight-saving
// change moves nobody's reward, and a clock set back (a stored moment in the future) never pays
// early: the wait starts again from now and never exceeds a day.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Text;
class Button;
class Image;
class RectTransform;
class Sequence;
class Sprite;
class Template;

class DailyRewardsManager : public Component {
public:
    Ref<Text> textCoins;
    std::vector<Ref<Text>> textDaysRewards;
    Ref<GameObject> blackEffectCanvas;
    Ref<RectTransform> headline;
    Vector3 headlinePos{0, 0, 0};
    Vector3 headlineDeffaultPos{0, 0, 0};
    std::shared_ptr<Sequence> headlineSeq;
    std::vector<Ref<Button>> allDailyButtons;
    std::vector<Ref<Image>> backgroundOnlyCoins;
    const Template* coinExample = nullptr;
    std::vector<Ref<GameObject>> coinsRewardEffect;
    Ref<GameObject> coinContainer;
    std::vector<int32_t> coinsQuanity;
    std::vector<Vector3> coinsAppearPos;
    Vector3 finalCoinsPos{0, 0, 0};
    int32_t coinValue = 0;
    float seconds = 0;
    float minutes = 0;
    float hours = 0;
    Ref<Text> timeTxt;
    std::vector<Ref<Button>> allCoinsChests;
    std::vector<Ref<RectTransform>> chestCoinsTops;
    std::vector<Ref<GameObject>> chestCoinsUnit;
    std::vector<Ref<Text>> textCoinsReward;
    std::vector<Ref<Image>> backgroundCoins;
    std::vector<Ref<Button>> allItemsChests;
    std::vector<Ref<RectTransform>> chestsItemsTops;
    std::vector<Ref<GameObject>> chestsItemsUnit;
    std::vector<Ref<Text>> textReward;
    std::vector<Ref<Image>> rewardImages;
    std::vector<Ref<Image>> backgroundItems;
    std::vector<Ref<GameObject>> roomsCanvas;
    std::vector<Ref<Button>> allRoomsChests;
    std::vector<Ref<RectTransform>> chestsRoomsTops;
    std::vector<Ref<GameObject>> chestsRoomsUnit;
    std::vector<Ref<Text>> textRoomReward;
    Ref<GameObject> currentRoom;
    std::vector<Ref<Image>> backgroundRooms;
    Vector3 deffaultChestTop{0, 0, 0};
    Sprite* emptySprite = nullptr;

    static constexpr const char* YEAR_SYS = "YearSYS";
    static constexpr const char* MONTH_SYS = "MonthSYS";
    static constexpr const char* DAY_SYS = "DaySYS";
    static constexpr const char* HOUR_SYS = "HourSYS";
    static constexpr const char* MINUTE_SYS = "MinuteSYS";
    static constexpr const char* SECOND_SYS = "SecondSYS";
    static constexpr int kCoinPoolSize = 40;
    static constexpr int64_t kDay = 24 * 60 * 60;

    const char* TypeName() const override { return "DailyRewardsManager"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void CoinsInit();
    void TextCoinRenew();
    void TextDaysRewardsRenew(const std::vector<int32_t>& coinRewards);
    void CompareDateDifference();
    void TextTimeRenew();
    void CheckForReward();
    void StartTimer();
    // Moves the seven-day cycle to `day` and keeps it in the store.
    void SetDay(int32_t day);
    void SaveOpenDate();
    void ButtonFuncCoins(Button* pressedButton);
    void OpenChestCoins(Button* pressedButton);
    void OpenChestItem(Button* pressedButton);
    void OpenChestRoom(Button* pressedButton);
    void RoomSwitcher();
    void CoinsRewardEffect(const Vector3& posToAppear, int32_t coinQuantity, int32_t addedCoins);
    void AddOneCoinValue();
    void CompleteCoinEffect();
    void HeadlineAnimation();
    void HeadlineToDeffault();
    void DailyRewardToDeffault();
    void BackgroundToDeffault(Image* background);
    // Developer input: today's reward due at once.
    void ResetOpenDateToToday();

    // The stored moment of the last opening in UTC seconds; absent keys read as the same part of now
    // and a year or month of 0 as the current one. Nothing when no key was ever written.
    static bool HasOpenDate();
    static int64_t StoredOpenMoment(int64_t now);
    // Countdown text of one field: "59" from 59 on, "00" for 0, else two digits.
    static std::string TimePart(float value);
    // Seconds left on the countdown (hours, minutes and seconds together).
    float SecondsLeft() const { return hours * 3600 + minutes * 60 + seconds; }

private:
    void SetCountdown(int64_t secondsLeft);
    void PayCoins(int32_t amount);
    void SendCoinAnalytics(int32_t amount);
    void MoveLid(RectTransform* lid);
    int32_t DayOf(const std::vector<Ref<Button>>& family, Button* pressed) const;
    void BindFamily(std::vector<Ref<Button>>& family, void (DailyRewardsManager::*open)(Button*));
};

}  // namespace tf
