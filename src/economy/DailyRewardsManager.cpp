/*
 * Runs the daily reward screen around a countdown that is rebuilt from the wall clock whenever the
 * screen is enabled and then ticked down by Update. At zero, the element of the current day
 * becomes pressable; a press runs the open method of its family, and StartTimer then saves the
 * moment and moves the cycle on. Coins and items are handed over at the press, while lids, texts
 * and flying coins follow through delayed steps and tweens. The day, item and room positions live
 * in the shared game configuration, and disabling the screen puts its elements back to their
 * resting look.
 */
#include "economy/DailyRewardsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/DevSwitch.h"
#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/CanvasEffectManager.h"
#include "presentation/UIManager.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {
constexpr Color kAvailableTint{0.6659788f, 1, 0.4292453f, 1};
// An absolute anchored position, not an offset, so the lids of the three chest families share one
// open place.
constexpr Vector2 kLidOpen{0, 25};
constexpr float kLidSeconds = 1.0f;
// Longer than kLidSeconds, so the contents appear half a second after the lid has come to rest.
constexpr float kOpeningSeconds = 1.5f;
constexpr const char* kDateKeys[] = {DailyRewardsManager::YEAR_SYS,   DailyRewardsManager::MONTH_SYS,
                                     DailyRewardsManager::DAY_SYS,    DailyRewardsManager::HOUR_SYS,
                                     DailyRewardsManager::MINUTE_SYS, DailyRewardsManager::SECOND_SYS};

// Points into the configuration singleton, so writes to dayIndex, dropIndex and roomIndex through
// it are seen by other users of that object. It is null without a configuration, and callers have
// to check.
DailyRewardSettings* Settings() {
    GameConfig* config = GameConfig::Instance();
    return config ? &config->DailyRewardSettings : nullptr;
}

// Gives null for an index outside the list as well as for an empty reference, so the element lists
// may be shorter than the cycle and one null check covers both cases.
template <class T>
T* At(const std::vector<Ref<T>>& list, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[i].Get() : nullptr;
}

int32_t AtOr(const std::vector<int32_t>& list, int32_t i, int32_t fallback = 0) {
    return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[i] : fallback;
}

Vector2 Flat(const Vector3& v) { return {v.x, v.y}; }

void SetShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF; the cast keeps bytes above 127 from
    // reaching it as negative numbers.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void DailyRewardsManager::Reflect(FieldReader& f) {
    f.Field("textCoins", textCoins);
    f.Field("textDaysRewards", textDaysRewards);
    f.Field("blackEffectCanvas", blackEffectCanvas);
    f.Field("headline", headline);
    f.Field("headlinePos", headlinePos);
    f.Field("headlineDeffaultPos", headlineDeffaultPos);
    f.Field("allDailyButtons", allDailyButtons);
    f.Field("backgroundOnlyCoins", backgroundOnlyCoins);
    f.Field("coinExample", coinExample);
    f.Field("coinContainer", coinContainer);
    f.Field("coinsQuanity", coinsQuanity);
    // Offsets as a flat list, three numbers (x, y, z) per coin.
    if (f.Has("coinsAppearPos")) {
        std::vector<float> flat;
        f.Field("coinsAppearPos", flat);
        if (flat.size() % 3 != 0) f.Error("coinsAppearPos", "expected three numbers (x, y, z) per coin");
        // The configured offsets replace the earlier ones instead of being added behind them.
        coinsAppearPos.clear();
        // An incomplete group at the end is dropped after the error above: seven numbers give two
        // offsets.
        for (size_t i = 0; i + 2 < flat.size(); i += 3) coinsAppearPos.push_back({flat[i], flat[i + 1], flat[i + 2]});
    }
    f.Field("finalCoinsPos", finalCoinsPos);
    f.Field("timeTxt", timeTxt);
    f.Field("allCoinsChests", allCoinsChests);
    f.Field("chestCoinsTops", chestCoinsTops);
    f.Field("chestCoinsUnit", chestCoinsUnit);
    f.Field("textCoinsReward", textCoinsReward);
    f.Field("backgroundCoins", backgroundCoins);
    f.Field("allItemsChests", allItemsChests);
    f.Field("chestsItemsTops", chestsItemsTops);
    f.Field("chestsItemsUnit", chestsItemsUnit);
    f.Field("textReward", textReward);
    f.Field("rewardImages", rewardImages);
    f.Field("backgroundItems", backgroundItems);
    f.Field("roomsCanvas", roomsCanvas);
    f.Field("allRoomsChests", allRoomsChests);
    f.Field("chestsRoomsTops", chestsRoomsTops);
    f.Field("chestsRoomsUnit", chestsRoomsUnit);
    f.Field("textRoomReward", textRoomReward);
    f.Field("currentRoom", currentRoom);
    f.Field("backgroundRooms", backgroundRooms);
    f.Field("deffaultChestTop", deffaultChestTop);
    f.Field("emptySprite", emptySprite);
    // Checked last because it needs both coinsQuanity and coinsAppearPos to have been read.
    for (int32_t q : coinsQuanity)
        if (q < 0 || q > kCoinPoolSize || q > static_cast<int32_t>(coinsAppearPos.size()))
            f.Error("coinsQuanity", "every entry must lie between 0 and 40 and have an offset in coinsAppearPos");
}

// The place in the seven-day cycle is kept in the store as well: held only in memory, every start
// of the game would begin the cycle again at its first day.
constexpr const char* kDayIndexKey = "DailyDayIndex";

// Memory and store change together, and without settings neither does. The range is not checked
// here: callers pass 0 or an index already wrapped to the cycle length.
void DailyRewardsManager::SetDay(int32_t day) {
    DailyRewardSettings* s = Settings();
    if (!s) return;
    s->dayIndex = day;
    Prefs::SetInt(kDayIndexKey, day);
}

void DailyRewardsManager::Awake() {
    // Without a stored key the dayIndex already in the configuration stays as it is.
    if (DailyRewardSettings* s = Settings(); s && Prefs::HasKey(kDayIndexKey)) {
        const int32_t stored = Prefs::GetInt(kDayIndexKey);
        const int32_t days = static_cast<int32_t>(s->coinsReward.size());
        // A value from an older cycle of another length starts the cycle again.
        s->dayIndex = stored >= 0 && stored < days ? stored : 0;
    }
    BindFamily(allDailyButtons, &DailyRewardsManager::ButtonFuncCoins);
    BindFamily(allCoinsChests, &DailyRewardsManager::OpenChestCoins);
    BindFamily(allItemsChests, &DailyRewardsManager::OpenChestItem);
    BindFamily(allRoomsChests, &DailyRewardsManager::OpenChestRoom);
}

// A press of a day's element opens it and restarts the wait; a button pressed while it is not
// offered does nothing, so a stray press can never pay twice.
void DailyRewardsManager::BindFamily(std::vector<Ref<Button>>& family, void (DailyRewardsManager::*open)(Button*)) {
    // The listener keeps references and looks both objects up at the moment of the press, so it
    // does nothing once either of them is gone.
    Ref<DailyRewardsManager> self(this);
    for (auto& ref : family) {
        Button* b = ref.Get();
        if (!b) continue;
        Ref<Button> button(b);
        b->AddListener([self, button, open] {
            DailyRewardsManager* m = self.Get();
            Button* pressed = button.Get();
            if (!m || !pressed || !pressed->interactable) return;
            (m->*open)(pressed);
            // Must follow the open method. That method has disabled the button, and the new
            // 24-hour countdown stops Update from offering the next day's element on the following
            // frame.
            m->StartTimer();
        });
    }
}

void DailyRewardsManager::Start() {
    CoinsInit();
    TextCoinRenew();
}

void DailyRewardsManager::OnEnable() {
    HeadlineAnimation();
    TextCoinRenew();
    // Shows the coin amount of each day of the cycle, whichever day is due.
    if (DailyRewardSettings* s = Settings()) TextDaysRewardsRenew(s->coinsReward);
    // Recomputes the countdown from the stored moment, so time spent with the screen hidden counts
    // as well although Update did not tick it down then.
    CompareDateDifference();
    SetShown(blackEffectCanvas.Get(), true);
}

void DailyRewardsManager::OnDisable() {
    HeadlineToDeffault();
    // Lids and coins still moving would undo the reset below.
    Tweens().KillByOwner(OwnerId());
    for (auto& coin : coinsRewardEffect)
        if (GameObject* c = coin.Get()) {
            // Back to the state CoinsInit leaves a coin in: hidden and at the container's origin.
            c->SetActive(false);
            if (auto* rt = c->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
        }
    coinValue = 0;
    DailyRewardToDeffault();
}

void DailyRewardsManager::Update() {
    // One step per frame: either seconds run down, or an empty field borrows from the next larger
    // one. From 24:00:00 the first step gives 23 hours, 59 minutes and 60 seconds, which is the
    // same 86400 seconds in total.
    if (seconds > 0 || minutes > 0 || hours > 0) {
        if (seconds > 0) {
            // Stopping at exactly 0 is what makes the comparisons with 0 below reliable, as hours
            // and minutes hold whole numbers.
            seconds = std::max(0.0f, seconds - Time::DeltaTime());
        } else if (minutes > 0) {
            minutes -= 1;
            seconds = 60;
        } else {
            minutes = 59;
            hours -= 1;
            seconds = 60;
        }
        TextTimeRenew();
    }
    // Repeated on each frame while the reward is due; CheckForReward passes over elements that are
    // already offered, so the repetition changes nothing.
    if (seconds == 0 && minutes == 0 && hours == 0) CheckForReward();
    if (DeveloperInputs() && Input::GetKeyDown("c")) ResetOpenDateToToday();
}

// ---- the clock ----

bool DailyRewardsManager::HasOpenDate() {
    // A single key is enough, because StoredOpenMoment fills in whatever parts are absent.
    for (const char* key : kDateKeys)
        if (Prefs::HasKey(key)) return true;
    return false;
}

int64_t DailyRewardsManager::StoredOpenMoment(int64_t now) {
    CivilTime c = WallClock::ToCivil(now);
    // A missing part takes its value from now, which keeps the resulting moment close to the
    // present instead of far in the past.
    auto part = [](const char* key, int64_t current) -> int64_t {
        return Prefs::HasKey(key) ? Prefs::GetInt(key) : current;
    };
    int64_t year = part(YEAR_SYS, c.year), month = part(MONTH_SYS, c.month);
    // No calendar month is 0, while 0 is an ordinary hour, minute or second, so those parts are
    // used as stored.
    if (year == 0) year = c.year;
    if (month == 0) month = c.month;
    return WallClock::FromCivil(year, month, part(DAY_SYS, c.day), part(HOUR_SYS, c.hour),
                                part(MINUTE_SYS, c.minute), part(SECOND_SYS, c.second));
}

void DailyRewardsManager::CompareDateDifference() {
    const int64_t now = WallClock::Now();
    // Never taken: the first day's reward is there from the first visit.
    if (!HasOpenDate()) {
        SetCountdown(0);
        TextTimeRenew();
        return;
    }
    // Both values are in seconds. After 82800 seconds (23 hours) the last branch leaves 3600,
    // shown as 01:00:00; at exactly 86400 the reward is due, and at exactly 172800 the cycle also
    // goes back to its first day.
    const int64_t elapsed = now - StoredOpenMoment(now);
    if (elapsed < 0) {
        // The last opening lies in the future: the clock was set back, or was ahead when the reward
        // was taken. Nothing is paid; the wait restarts from now, so it is never longer than a day
        // and the moment cannot block the player for longer.
        SaveOpenDate();
        SetCountdown(kDay);
    } else if (elapsed >= 2 * kDay) {
        SetCountdown(0);
        SetDay(0);
    } else if (elapsed >= kDay) {
        // The day is left alone here because StartTimer already moved it on when the previous
        // reward was taken.
        SetCountdown(0);
    } else {
        SetCountdown(kDay - elapsed);
    }
    TextTimeRenew();
}

void DailyRewardsManager::SetCountdown(int64_t left) {
    // The clamp bounds the wait to a day whatever the caller computed. As an example of the split,
    // 5025 seconds become 1 hour, 23 minutes (1425 / 60) and 45 seconds.
    left = std::clamp<int64_t>(left, 0, kDay);
    hours = static_cast<float>(left / 3600);
    minutes = static_cast<float>(left % 3600 / 60);
    seconds = static_cast<float>(left % 60);
}

std::string DailyRewardsManager::TimePart(float value) {
    // Fractions are cut off, so 7.9 seconds read "07".
    const double v = std::floor(value);
    // Borrowing in Update sets seconds to 60; the cap shows that as 59 rather than as an
    // impossible clock reading.
    if (v >= 59) return "59";
    if (v <= 0) return "00";
    const int n = static_cast<int>(v);
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void DailyRewardsManager::TextTimeRenew() {
    if (Text* t = timeTxt.Get()) t->text = TimePart(hours) + ":" + TimePart(minutes) + ":" + TimePart(seconds);
}

// Writes the six parts that StoredOpenMoment puts together again, so both have to use the same
// keys and the same civil time.
void DailyRewardsManager::SaveOpenDate() {
    CivilTime c = WallClock::ToCivil(WallClock::Now());
    Prefs::SetInt(YEAR_SYS, static_cast<int32_t>(c.year));
    Prefs::SetInt(MONTH_SYS, c.month);
    Prefs::SetInt(DAY_SYS, c.day);
    Prefs::SetInt(HOUR_SYS, c.hour);
    Prefs::SetInt(MINUTE_SYS, c.minute);
    Prefs::SetInt(SECOND_SYS, c.second);
}

void DailyRewardsManager::ResetOpenDateToToday() {
    CivilTime c = WallClock::ToCivil(WallClock::Now());
    Prefs::SetInt(HOUR_SYS, 0);
    Prefs::SetInt(MINUTE_SYS, 0);
    Prefs::SetInt(SECOND_SYS, 0);
    Prefs::SetInt(YEAR_SYS, static_cast<int32_t>(c.year));
    Prefs::SetInt(DAY_SYS, c.day);
    Prefs::SetInt(MONTH_SYS, c.month);
    // The countdown is set directly rather than derived from the date just written. Update checks
    // for a due reward before it reads this key, so the element is offered on the next frame.
    SetCountdown(0);
    TextTimeRenew();
}

void DailyRewardsManager::StartTimer() {
    // The same state as SetCountdown(kDay): a full day with empty minutes and seconds.
    hours = 24;
    minutes = 0;
    seconds = 0;
    TextTimeRenew();
    SaveOpenDate();
    if (DailyRewardSettings* s = Settings()) {
        // The length of coinsReward sets the length of the cycle for chest days too. With seven
        // entries, day 5 goes to 6 and day 6 goes to 0; with an empty list last is -1 and the day
        // stays 0.
        const int32_t last = static_cast<int32_t>(s->coinsReward.size()) - 1;
        SetDay(s->dayIndex >= last ? 0 : s->dayIndex + 1);
    }
}

void DailyRewardsManager::CheckForReward() {
    DailyRewardSettings* s = Settings();
    if (!s) return;
    const int32_t day = s->dayIndex;
    // The four families are indexed by the same day. Which of them is offered depends on whose
    // element for that day is active in the scene, so elements of the other kinds should be
    // inactive there.
    const std::pair<const std::vector<Ref<Button>>*, const std::vector<Ref<Image>>*> families[] = {
        {&allDailyButtons, &backgroundOnlyCoins},
        {&allCoinsChests, &backgroundCoins},
        {&allItemsChests, &backgroundItems},
        {&allRoomsChests, &backgroundRooms}};
    for (const auto& [buttons, backgrounds] : families) {
        Button* b = At(*buttons, day);
        // The interactable check keeps an element that is already offered from being tinted again
        // on each frame.
        if (!b || !b->GetGameObject()->activeInHierarchy() || b->interactable) continue;
        b->interactable = true;
        if (Image* bg = At(*backgrounds, day)) bg->color = kAvailableTint;
    }
}

// ---- taking a reward ----

int32_t DailyRewardsManager::DayOf(const std::vector<Ref<Button>>& family, Button* pressed) const {
    // A button's place in its family is its day, so the lists must be in day order. This does not
    // depend on dayIndex, which StartTimer changes right after the press.
    for (size_t i = 0; i < family.size(); ++i)
        if (family[i].Get() == pressed) return static_cast<int32_t>(i);
    // The press listeners pass a member of the family they were bound to, so this fallback serves
    // other callers, such as one passing a button from another list.
    return 0;
}

// Changes the balance at once, before any animation, so the payment does not depend on the coins
// landing. The textCoins label is left alone; the coin flight counts it up afterwards.
void DailyRewardsManager::PayCoins(int32_t amount) {
    if (StorageManager* store = StorageManager::Instance()) store->CurrentMoneyIndex(store->CurrentMoneyIndex() + amount);
    if (UIManager* ui = GetScene().FindObjectOfType<UIManager>()) ui->RenewMoneyCount();
}

void DailyRewardsManager::SendCoinAnalytics(int32_t amount) {
    // The balance is read when the event is sent, so PayCoins has to run first for it to include
    // this reward.
    StorageManager* store = StorageManager::Instance();
    const int32_t money = store ? store->CurrentMoneyIndex() : 0;
    if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
        a->AddResourcesGA("Coins", static_cast<float>(amount), "DailyReward", money);
        a->AddResourcesFB("Coins", static_cast<float>(amount), "DailyReward", money);
    }
}

void DailyRewardsManager::MoveLid(RectTransform* lid) {
    if (!lid) return;
    // The owner set here is what lets KillByOwner in OnDisable stop a lid that is still moving.
    TweenField(Tweens(), Ref<RectTransform>(lid), &RectTransform::anchoredPosition, kLidOpen, kLidSeconds)
        ->SetEase(Ease::OutElastic)
        .SetOwner(OwnerId())
        .SetTarget(lid);
}

namespace {
// The centre to which the coin offsets are added; a missing button or transform gives the origin.
Vector3 LocalPositionOf(Button* b) {
    auto* rt = b ? b->GetComponent<RectTransform>() : nullptr;
    return rt ? Vector3{rt->anchoredPosition.x, rt->anchoredPosition.y, 0} : Vector3{0, 0, 0};
}
}  // namespace

void DailyRewardsManager::ButtonFuncCoins(Button* pressedButton) {
    const int32_t day = DayOf(allDailyButtons, pressedButton);
    // Disabled before the payment, since the listener's interactable check is what turns a second
    // press away.
    if (pressedButton) pressedButton->interactable = false;
    DailyRewardSettings* s = Settings();
    const int32_t amount = s ? AtOr(s->coinsReward, day) : 0;
    PayCoins(amount);
    CoinsRewardEffect(LocalPositionOf(pressedButton), AtOr(coinsQuanity, day), amount);
    SendCoinAnalytics(amount);
}

void DailyRewardsManager::OpenChestCoins(Button* pressedButton) {
    const int32_t day = DayOf(allCoinsChests, pressedButton);
    if (pressedButton) pressedButton->interactable = false;
    DailyRewardSettings* s = Settings();
    const int32_t amount = s ? AtOr(s->coinsReward, day) : 0;
    PayCoins(amount);
    MoveLid(At(chestCoinsTops, day));
    Ref<DailyRewardsManager> self(this);
    Ref<Button> button(pressedButton);
    // The amount is captured so that the text, the coin flight and the analytics agree with what
    // was paid, even if the configuration changes during the opening.
    StartDelayed(kOpeningSeconds, [self, button, day, amount] {
        DailyRewardsManager* m = self.Get();
        if (!m) return;
        if (Text* t = At(m->textCoinsReward, day)) t->text = std::to_string(amount);
        SetShown(At(m->chestCoinsUnit, day), false);
        m->CoinsRewardEffect(LocalPositionOf(button.Get()), AtOr(m->coinsQuanity, day), amount);
        m->SendCoinAnalytics(amount);
    });
}

void DailyRewardsManager::OpenChestItem(Button* pressedButton) {
    const int32_t day = DayOf(allItemsChests, pressedButton);
    if (pressedButton) pressedButton->interactable = false;
    DailyRewardSettings* s = Settings();
    if (!s || s->dropItems.empty()) return;
    // Brings an index outside the list back to the first item before it is used to read dropItems.
    if (s->dropIndex < 0 || s->dropIndex >= static_cast<int32_t>(s->dropItems.size())) s->dropIndex = 0;
    const int32_t drop = s->dropIndex;
    const Template* item = s->dropItems[drop];
    const int32_t id = ItemIdentity(item);
    if (item)
        if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->SearchForItem(id);
    // Moves on at the press and wraps at the end: three items come as 0, 1, 2 and then 0 again.
    s->dropIndex = drop + 1 >= static_cast<int32_t>(s->dropItems.size()) ? 0 : drop + 1;
    // itemsImages runs parallel to dropItems; where it is shorter, the reward is shown without a
    // picture.
    Sprite* picture = drop < static_cast<int32_t>(s->itemsImages.size()) ? s->itemsImages[drop] : nullptr;
    const std::string name = Upper(ItemDisplayName(item));
    MoveLid(At(chestsItemsTops, day));
    Ref<DailyRewardsManager> self(this);
    // Picture, name and id are captured by value because dropIndex already points at the next item
    // when this runs.
    StartDelayed(kOpeningSeconds, [self, day, picture, name, id] {
        DailyRewardsManager* m = self.Get();
        if (!m) return;
        if (Text* t = At(m->textReward, day)) t->text = name;
        SetShown(At(m->chestsItemsUnit, day), false);
        if (Image* img = At(m->rewardImages, day)) img->sprite = picture;
        if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
            a->AddItemGA("Item", 1, "DailyReward", std::to_string(id));
            a->AddItemFA("Item", 1, "DailyReward", std::to_string(id));
        }
    });
}

void DailyRewardsManager::OpenChestRoom(Button* pressedButton) {
    const int32_t day = DayOf(allRoomsChests, pressedButton);
    if (pressedButton) pressedButton->interactable = false;
    if (RectTransform* lid = At(chestsRoomsTops, day)) {
        MoveLid(lid);
    }
    // The darkening starts when the lid has sprung open, and the room changes while it is black.
    Ref<DailyRewardsManager> self(this);
    // Captures nothing, since the darkening belongs to another object and is looked up when the
    // delay ends.
    StartDelayed(kLidSeconds, [] {
        if (CanvasEffectManager* dark = CanvasEffectManager::Instance()) dark->BlackEffectForSwitching();
    });
    StartDelayed(kOpeningSeconds, [self] {
        if (DailyRewardsManager* m = self.Get()) m->RoomSwitcher();
    });
}

void DailyRewardsManager::RoomSwitcher() {
    DailyRewardSettings* s = Settings();
    if (!s || roomsCanvas.empty()) return;
    // roomIndex counts opened rooms separately from the day, so rooms come in list order whichever
    // day holds the room chest.
    if (s->roomIndex < 0 || s->roomIndex >= static_cast<int32_t>(roomsCanvas.size())) s->roomIndex = 0;
    GameObject* next = roomsCanvas[s->roomIndex].Get();
    s->roomIndex = s->roomIndex + 1 >= static_cast<int32_t>(roomsCanvas.size()) ? 0 : s->roomIndex + 1;
    // One room at a time: the authored first room and every other room of the list go away.
    SetShown(currentRoom.Get(), false);
    for (auto& room : roomsCanvas)
        if (room.Get() != next) SetShown(room.Get(), false);
    // Shown last because currentRoom may be the same object as next, and hiding it afterwards
    // would leave no room visible.
    SetShown(next, true);
}

// ---- the coin flight ----

void DailyRewardsManager::CoinsInit() {
    coinsRewardEffect.clear();
    GameObject* container = coinContainer.Get();
    // Leaves the pool empty; CoinsRewardEffect then finds no coins and settles the label straight
    // away.
    if (!coinExample || !container) return;
    SpawnOptions at;
    at.parent = container;
    for (int i = 0; i < kCoinPoolSize; ++i) {
        GameObject* coin = Instantiate(GetScene(), *coinExample, at);
        // A shorter pool is acceptable, as the flight is limited to the coins that exist.
        if (!coin) break;
        coin->transform.SetLocalPosition({0, 0, 0});
        coin->transform.SetLocalRotation(Quaternion{1, 0, 0, 0});
        if (auto* rt = coin->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
        coin->SetActive(false);
        coinsRewardEffect.push_back(Ref<GameObject>(coin));
    }
}

void DailyRewardsManager::CoinsRewardEffect(const Vector3& posToAppear, int32_t coinQuantity, int32_t addedCoins) {
    // The smallest of the three bounds keeps the loops below inside both the pool and the offset
    // list.
    const int32_t count = std::min<int32_t>(
        {coinQuantity, static_cast<int32_t>(coinsRewardEffect.size()), static_cast<int32_t>(coinsAppearPos.size())});
    // With nothing to fly, the label goes directly to the real balance; this also rules out a
    // division by zero below.
    if (count <= 0) {
        CompleteCoinEffect();
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        GameObject* coin = coinsRewardEffect[k].Get();
        if (!coin) continue;
        if (auto* rt = coin->GetComponent<RectTransform>()) rt->anchoredPosition = Flat(coinsAppearPos[k] + posToAppear);
        coin->SetActive(true);
    }
    // Whole-number division loses the remainder, which the last coin makes up by writing the real
    // balance. With 100 coins added to 500 and 8 flying, perCoin is 12: seven landings bring the
    // label from 500 to 584, and the eighth sets 600.
    const int32_t perCoin = addedCoins / count;
    // CoinMoves: one coin leaves every 0.05 s; the last waits a little longer and settles the total.
    Ref<DailyRewardsManager> self(this);
    StartDelayed(0, [self, perCoin] {
        if (DailyRewardsManager* m = self.Get()) m->coinValue = perCoin;
    });
    float at = 0;
    for (int32_t k = 0; k < count; ++k) {
        const bool last = k == count - 1;
        // Adds up the start times: three coins leave at 0.05, 0.10 and 0.25 s, and each flies for
        // 0.5 s. The extra wait makes the last one land after the others have been counted.
        at += 0.05f + (last ? 0.1f : 0.0f);
        StartDelayed(at, [self, k, last] {
            DailyRewardsManager* m = self.Get();
            // Checked again because CoinsInit may have rebuilt the pool since the delay was
            // started.
            if (!m || k >= static_cast<int32_t>(m->coinsRewardEffect.size())) return;
            GameObject* coin = m->coinsRewardEffect[k].Get();
            auto* rt = coin ? coin->GetComponent<RectTransform>() : nullptr;
            if (!rt) return;
            TweenField(m->Tweens(), Ref<RectTransform>(rt), &RectTransform::anchoredPosition, Flat(m->finalCoinsPos), 0.5f)
                ->SetOwner(m->OwnerId())
                .OnComplete([self, last] {
                    // Coins that have landed stay visible at finalCoinsPos until the last one
                    // arrives, when CompleteCoinEffect hides them together.
                    DailyRewardsManager* d = self.Get();
                    if (!d) return;
                    if (last)
                        d->CompleteCoinEffect();
                    else
                        d->AddOneCoinValue();
                });
        });
    }
}

void DailyRewardsManager::AddOneCoinValue() {
    Text* t = textCoins.Get();
    if (!t) return;
    // The label itself holds the running total, and text that is not a number counts as 0. The
    // stored balance is not touched, as PayCoins has already raised it.
    t->text = std::to_string(std::atoi(t->text.c_str()) + coinValue);
}

void DailyRewardsManager::CompleteCoinEffect() {
    for (auto& coin : coinsRewardEffect) {
        GameObject* c = coin.Get();
        if (!c || !c->activeSelf()) continue;
        c->SetActive(false);
        if (auto* rt = c->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
    }
    // Replaces the counted total with the stored balance, which corrects rounding and coins that
    // were not counted.
    TextCoinRenew();
    // A landing that comes after this point adds nothing to the settled label.
    coinValue = 0;
}

void DailyRewardsManager::TextCoinRenew() {
    Text* t = textCoins.Get();
    StorageManager* store = StorageManager::Instance();
    if (t && store) t->text = std::to_string(store->CurrentMoneyIndex());
}

void DailyRewardsManager::TextDaysRewardsRenew(const std::vector<int32_t>& coinRewards) {
    // Labels beyond the end of the cycle are blanked, and amounts without a label are not shown.
    for (size_t k = 0; k < textDaysRewards.size(); ++k)
        if (Text* t = textDaysRewards[k].Get()) t->text = k < coinRewards.size() ? std::to_string(coinRewards[k]) : "";
}

// ---- headline and reset ----

void DailyRewardsManager::HeadlineAnimation() {
    RectTransform* h = headline.Get();
    if (!h) return;
    // An earlier run has to stop first, or two sequences would move the headline at the same time.
    if (headlineSeq) headlineSeq->Kill();
    h->anchoredPosition = Flat(headlineDeffaultPos);
    const Ref<RectTransform> ref(h);
    constexpr auto at = &RectTransform::anchoredPosition;
    headlineSeq = Tweens().CreateSequence();
    // Runs 9 units past the resting place in y and then returns: with headlinePos.y at 300 the
    // headline goes to 291 in 0.5 s and settles at 300 in another 0.2 s.
    headlineSeq->Append(TweenField(Tweens(), ref, at, Flat(headlinePos) + Vector2{0, -9}, 0.5f)->SetEase(Ease::InSine));
    headlineSeq->Append(TweenField(Tweens(), ref, at, Flat(headlinePos), 0.2f)->SetEase(Ease::InSine));
    headlineSeq->SetOwner(OwnerId());
}

void DailyRewardsManager::HeadlineToDeffault() {
    // Killed before the position is set, since a running sequence would move the headline away
    // again.
    if (headlineSeq) headlineSeq->Kill();
    headlineSeq.reset();
    if (RectTransform* h = headline.Get()) h->anchoredPosition = Flat(headlineDeffaultPos);
}

void DailyRewardsManager::BackgroundToDeffault(Image* background) {
    // White takes back the tint that CheckForReward puts on an offered element.
    if (background) background->color = Color::White();
}

void DailyRewardsManager::DailyRewardToDeffault() {
    // A reward that is still due is not lost by this: after the next OnEnable the countdown is
    // zero again and CheckForReward offers the element anew.
    for (auto* family : {&allDailyButtons, &allCoinsChests, &allItemsChests, &allRoomsChests})
        for (auto& b : *family)
            if (Button* button = b.Get()) button->interactable = false;
    // The lids share one closed position, deffaultChestTop, so the chests have to be laid out
    // alike.
    for (auto* lids : {&chestCoinsTops, &chestsItemsTops, &chestsRoomsTops})
        for (auto& lid : *lids)
            if (RectTransform* rt = lid.Get()) rt->anchoredPosition = Flat(deffaultChestTop);
    // Opening a coin or item chest hides its unit; showing it again makes the chest look unopened.
    for (auto* units : {&chestCoinsUnit, &chestsItemsUnit, &chestsRoomsUnit})
        for (auto& unit : *units) SetShown(unit.Get(), true);
    for (auto* texts : {&textCoinsReward, &textReward, &textRoomReward})
        for (auto& t : *texts)
            if (Text* text = t.Get()) text->text.clear();
    for (auto& img : rewardImages)
        if (Image* i = img.Get()) i->sprite = emptySprite;
    for (auto* backgrounds : {&backgroundOnlyCoins, &backgroundCoins, &backgroundItems, &backgroundRooms})
        for (auto& bg : *backgrounds) BackgroundToDeffault(bg.Get());
}

}  // namespace tf
