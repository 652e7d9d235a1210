/*
 * Runs a room of chests that are opened with keys and pay coins or, at one configured count, an
 * item. A press goes through PressChest, which moves the lid, spends a key and queues the label
 * for the amount; after openTime, AfterOpening throws the coins and RewardCheck pays. The steps
 * share keysQuantity, openChestCount, pendingRewards and the delay flag, so their order matters.
 * Showing the room reads the item's position from the configuration; hiding it pays what is
 * pending and then resets the room. The big chest button appears once keys, refills and pending
 * rewards are used up.
 */
#include "economy/ChestRoomFunc.h"

#include <string>

#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "economy/WidgetPlace.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {
// Out of range gives null, so a list in the scene may be shorter than the list of chests.
template <class T>
T* At(const std::vector<Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}
template <class T>
T* At(const std::vector<T*>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : nullptr;
}


RectTransform* RectOf(const Component* c) { return c ? c->GetComponent<RectTransform>() : nullptr; }
}  // namespace

void ChestRoomFunc::Reflect(FieldReader& f) {
    f.Field("moneyCount", moneyCount);
    f.Field("allChestsGO", allChestsGO);
    f.Field("chestTopOpenPos", chestTopOpenPos);
    f.Field("openTime", openTime);
    f.Field("keys", keys);
    f.Field("noThanksButton", noThanksButton);
    f.Field("headline", headline);
    f.Field("headlinePos", headlinePos);
    f.Field("headlineDeffaultPos", headlineDeffaultPos);
    f.Field("deffaultTopChestPos", deffaultTopChestPos);
    f.Field("topChest", topChest);
    f.Field("allChests", allChests);
    f.Field("refillKeysButton", refillKeysButton);
    f.Field("bestRewardEffects", bestRewardEffects);
    f.Field("bestReward", bestReward);
    f.Field("coinSprite", coinSprite);
    f.Field("allAddedCoinsText", allAddedCoinsText);
    f.Field("coinExample", coinExample);
    f.Field("coinContainer", coinContainer);
    f.Field("finalCointPoint", finalCointPoint);
    f.Field("rewardImages", rewardImages);
    f.Field("bigChestButton", bigChestButton);
}

void ChestRoomFunc::Awake() {
    Ref<ChestRoomFunc> self(this);
    // The index is captured by value and picks the matching lid, reward picture and label, so
    // those lists must follow the order of allChests.
    for (size_t c = 0; c < allChests.size(); ++c)
        if (Button* b = allChests[c].Get())
            b->AddListener([self, c] {
                if (ChestRoomFunc* room = self.Get()) room->PressChest(c);
            });
    if (Button* b = refillKeysButton.Get())
        b->AddListener([self] {
            if (ChestRoomFunc* room = self.Get()) room->RefillKeys();
        });
    if (Button* b = bigChestButton.Get())
        b->AddListener([self] {
            if (ChestRoomFunc* room = self.Get())
                if (Button* big = room->bigChestButton.Get()) big->GetGameObject()->SetActive(false);
        });
    RefreshBigChestOffer();
}

void ChestRoomFunc::OnEnable() {
    RenewMoneyCount();
    HeadlineAnimation();
    RotateRewardEffect();
    OpenChestRewaedInit();
}

void ChestRoomFunc::OnDisable() {
    // Delayed steps stop with the screen: an opening still in flight is paid now, so that leaving
    // the room at once never costs a key for nothing.
    while (pendingRewards > 0) {
        --pendingRewards;
        // Runs before the resets below: RewardCheck needs the labels still queued, and the money
        // texts must be redrawn after the payment.
        RewardCheck();
    }
    for (auto& b : bursts)
        if (b) b->Kill();
    bursts.clear();
    for (auto& coin : coins)
        if (GameObject* o = coin.Get()) o->SetActive(false);
    // The delayed step that would clear this flag is gone with the screen; left set, it would
    // block the chests on the next visit.
    delay = false;
    textToRenew = false;
    addedCoinsLine.clear();
    RenewAllMoneyTexts();
    HeadlineToDeffault();
    ChestRoomToDeffault();
    DisableRewardEffect();
}

void ChestRoomFunc::CoinsInit() {
    coins.clear();
    if (!coinExample) return;
    for (int i = 0; i < kCoinPool; ++i) {
        SpawnOptions opts;
        opts.parent = coinContainer.Get();
        GameObject* coin = Instantiate(GetScene(), *coinExample, opts);
        if (!coin) return;
        coin->transform.SetLocalPosition({0, 0, 0});
        coin->transform.SetLocalRotation(Quaternion(1, 0, 0, 0));
        if (RectTransform* rt = coin->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
        coin->SetActive(false);
        coins.emplace_back(coin);
    }
}

void ChestRoomFunc::RenewMoneyCount() {
    Text* text = moneyCount.Get();
    StorageManager* store = Singleton<StorageManager>::Instance();
    if (text && store) text->text = std::to_string(store->CurrentMoneyIndex());
}

void ChestRoomFunc::RenewAllMoneyTexts() {
    RenewMoneyCount();
    if (UIManager* ui = GetScene().FindObjectOfType<UIManager>()) ui->RenewMoneyCount();
}

void ChestRoomFunc::HeadlineAnimation() {
    if (!headline) return;
    if (headlineSeq) headlineSeq->Kill();
    headline->anchoredPosition = {headlineDeffaultPos.x, headlineDeffaultPos.y};
    headlineSeq = BounceHeadline(Tweens(), headline, {headlinePos.x, headlinePos.y}, OwnerId());
}

void ChestRoomFunc::HeadlineToDeffault() {
    if (headlineSeq) headlineSeq->Kill();
    if (RectTransform* h = headline.Get()) h->anchoredPosition = {headlineDeffaultPos.x, headlineDeffaultPos.y};
}

// Goes round without end by starting itself again: each step turns half a circle in 6 seconds from
// where the last one stopped, so a full turn takes 12, until DisableRewardEffect kills the tween.
void ChestRoomFunc::RotateRewardEffect() {
    if (!bestRewardEffects) return;
    Ref<RectTransform> glow = bestRewardEffects;
    Ref<ChestRoomFunc> self(this);
    const Quaternion start = glow->GetTransform().GetLocalRotation();
    const Quaternion turn = FromEuler({0, 0, 180});
    glowTween = Tweens().TweenProgress(6.0f, [glow, start, turn](float k) {
        if (!glow) return;
        // About its own z axis: half a turn over the step, applied after where it started.
        glow->GetTransform().SetLocalRotation(start * glm::slerp(Quaternion(1, 0, 0, 0), turn, k));
    });
    glowTween->SetEase(Ease::Linear).SetOwner(OwnerId()).OnComplete([self] {
        if (ChestRoomFunc* room = self.Get()) room->RotateRewardEffect();
    });
}

void ChestRoomFunc::DisableRewardEffect() {
    if (glowTween) glowTween->Kill();
    glowTween.reset();
    if (RectTransform* glow = bestRewardEffects.Get()) glow->GetTransform().SetLocalRotation(Quaternion(1, 0, 0, 0));
}

void ChestRoomFunc::OpenChestRewaedInit() {
    openChestCount = 0;
    const GameConfig* config = GameConfig::Instance();
    if (!config) return;
    const RailsChestRoomSettings& s = config->RailsChestRoomSettings;
    const int32_t i = s.orderIndex;
    // The aim is the number of the opening that yields the item: with orderDrop {3, 5} and
    // orderIndex 0 it is the third. An aim of 0, used when the index is out of range, is never
    // met, because the count is raised before it is compared.
    openChestAim = (i >= 0 && static_cast<size_t>(i) < s.orderDrop.size()) ? s.orderDrop[i] : 0;
    if (Image* preview = bestReward.Get()) {
        Sprite* picture = At(s.imagesForBestReward, s.orderDropObjectsIndex);
        preview->sprite = picture;
        preview->GetGameObject()->SetActive(picture != nullptr);
    }
}

void ChestRoomFunc::ChestRoomToDeffault() {
    HeadlineToDeffault();
    for (auto& k : keys)
        if (Image* key = k.Get()) key->GetGameObject()->SetActive(true);
    for (auto& lid : topChest)
        if (RectTransform* rt = RectOf(lid.Get())) {
            // A lid still sliding would overwrite the closed position, so its tween is killed by
            // the target that ChestOpenFunc gave it.
            Tweens().KillByTarget(rt);
            rt->anchoredPosition = {deffaultTopChestPos.x, deffaultTopChestPos.y};
        }
    for (auto& b : allChests)
        if (Button* button = b.Get()) button->interactable = true;
    for (auto& chest : allChestsGO)
        if (GameObject* o = chest.Get()) o->SetActive(true);
    for (auto& t : allAddedCoinsText)
        if (Text* text = t.Get()) text->GetGameObject()->SetActive(false);
    for (Button* b : {refillKeysButton.Get(), noThanksButton.Get()})
        if (b) b->GetGameObject()->SetActive(true);
    // Must agree with the key pictures shown above, since KeyRemove lowers the number only when it
    // hides a picture.
    keysQuantity = 3;
    refillButtonPressed = 0;
    RefreshBigChestOffer();
}

// The order is fixed by the shared state. ChestOpenFunc raises the count that PasteImageReward
// compares; DisableButton must see the key before KeyRemove takes it, or the last key would leave
// its chest pressable; PrepareTextToRenew comes last because it sets delay, which makes the other
// steps return early.
void ChestRoomFunc::PressChest(size_t c) {
    ChestOpenFunc(At(topChest, c));
    DisableButton(At(allChests, c));
    KeyRemove();
    PasteImageReward(At(rewardImages, c));
    PrepareTextToRenew(At(allAddedCoinsText, c));
}

void ChestRoomFunc::ChestOpenFunc(Image* chestTop) {
    if (keysQuantity <= 0 || delay) return;
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayChestOpen();
    textToRenew = true;
    ++openChestCount;
    Ref<Image> lid(chestTop);
    if (RectTransform* rt = RectOf(chestTop)) {
        auto move = MoveWidget(Tweens(), Ref<RectTransform>(rt), {chestTopOpenPos.x, chestTopOpenPos.y}, openTime);
        move->SetEase(Ease::OutElastic).SetOwner(OwnerId()).SetTarget(rt);
    }
    ++pendingRewards;
    Ref<ChestRoomFunc> self(this);
    StartDelayed(openTime, [self, lid] {
        if (ChestRoomFunc* room = self.Get()) room->AfterOpening(lid);
    });
}

void ChestRoomFunc::AfterOpening(Ref<Image> lid) {
    if (pendingRewards <= 0) return;  // already settled when the room was left
    --pendingRewards;
    // Has to come before RewardCheck, which sets the count to -10 on an item win and would make
    // this test throw coins for it. The count is the running one, so openTime must stay below the
    // one-second lock, or a later press would change it first.
    if (openChestCount != openChestAim) CoinBurst(lid.Get());
    RewardCheck();
    if (Image* l = lid.Get())
        if (GameObject* closed = l->GetGameObject()->GetParent()) closed->SetActive(false);
    RefreshBigChestOffer();
}

void ChestRoomFunc::DisableButton(Button* buttonToDisable) {
    if (keysQuantity > 0 && !delay && buttonToDisable) buttonToDisable->interactable = false;
}

void ChestRoomFunc::KeyRemove() {
    if (delay) return;
    for (auto& k : keys)
        if (Image* key = k.Get(); key && key->GetGameObject()->activeSelf()) {
            key->GetGameObject()->SetActive(false);
            --keysQuantity;
            return;
        }
}

void ChestRoomFunc::PasteImageReward(Image* image) {
    if (delay || !image) return;
    image->sprite = coinSprite;
    if (openChestCount == openChestAim)
        if (const GameConfig* config = GameConfig::Instance()) {
            const RailsChestRoomSettings& s = config->RailsChestRoomSettings;
            image->sprite = At(s.imagesForBestReward, s.orderDropObjectsIndex);
        }
}

void ChestRoomFunc::PrepareTextToRenew(Text* text) {
    if (!textToRenew || delay) return;
    delay = true;
    Ref<ChestRoomFunc> self(this);
    StartDelayed(1.0f, [self] {
        if (ChestRoomFunc* room = self.Get()) room->delay = false;
    });
    textToRenew = false;
    // A null label is queued as well, so the queue stays in step with the rewards that RewardCheck
    // takes from it.
    if (addedCoinsLine.size() < kMaxWaiting) addedCoinsLine.emplace_back(text);
}

void ChestRoomFunc::RefillKeys() {
    // Works only at zero keys, so a refill never adds to what is left. Three starting keys and two
    // refills of three make nine openings; the second refill hides the button.
    if (keysQuantity != 0) return;
    keysQuantity = 3;
    for (auto& k : keys)
        if (Image* key = k.Get()) key->GetGameObject()->SetActive(true);
    ++refillButtonPressed;
    if (refillButtonPressed >= 2)
        for (Button* b : {refillKeysButton.Get(), noThanksButton.Get()})
            if (b) b->GetGameObject()->SetActive(false);
    RefreshBigChestOffer();
}

void ChestRoomFunc::RewardCheck() {
    GameConfig* config = GameConfig::Instance();
    StorageManager* store = Singleton<StorageManager>::Instance();
    AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance();
    Text* label = nullptr;
    // Taken off before the early return, so a reward that cannot be paid does not leave its label
    // to the next one.
    if (!addedCoinsLine.empty()) {
        label = addedCoinsLine.front().Get();
        addedCoinsLine.pop_front();
    }
    if (!config || !store) return;
    RailsChestRoomSettings& s = config->RailsChestRoomSettings;
    if (openChestCount != openChestAim) {
        const int32_t amount = Random::Global().Range(s.minCoinsReward, s.maxCoinsReward + 1);
        if (label) {
            label->text = "+" + std::to_string(amount);
            label->GetGameObject()->SetActive(true);
        }
        // The setter writes the store and caps the sum at kMaxCounter, so the analytics calls read
        // the balance afterwards instead of adding it up.
        store->CurrentMoneyIndex(store->CurrentMoneyIndex() + amount);
        if (analytics) {
            analytics->AddResourcesGA("Coins", static_cast<float>(amount), "ChestRoom", store->CurrentMoneyIndex());
            analytics->AddResourcesFB("Coins", static_cast<float>(amount), "ChestRoom", store->CurrentMoneyIndex());
        }
        return;
    }
    const Template* item = At(s.orderDropObjects, s.orderDropObjectsIndex);
    if (item) {
        const int32_t id = ItemIdentity(item);
        if (PlayerInventory* inventory = Singleton<PlayerInventory>::Instance()) inventory->SearchForItem(id);
        if (analytics) {
            analytics->AddItemGA("Item", 1, "ChestRoom", std::to_string(id));
            analytics->AddItemFA("Item", 1, "ChestRoom", std::to_string(id));
        }
        Log::Info("ChestRoom, Item: " + ItemObjectName(item));
    }
    // Both indices live in the shared configuration object, so the next visit goes on from here.
    // They wrap separately, letting the lists differ in length: with three entries, 0, 1, 2, then
    // 0 again.
    if (!s.orderDrop.empty()) s.orderIndex = s.orderIndex + 1 < static_cast<int32_t>(s.orderDrop.size()) ? s.orderIndex + 1 : 0;
    if (!s.orderDropObjects.empty())
        s.orderDropObjectsIndex =
            s.orderDropObjectsIndex + 1 < static_cast<int32_t>(s.orderDropObjects.size()) ? s.orderDropObjectsIndex + 1 : 0;
    // Keeps a second item out of the same visit: at most eight openings can follow, which brings
    // the count to -2, still short of any aim from 1 up.
    openChestCount = -10;
}

void ChestRoomFunc::CoinBurst(Image* lid) {
    if (!lid) return;
    GameObject* lidObject = lid->GetGameObject();
    GameObject* container = coinContainer.Get();
    std::vector<Ref<GameObject>> taken;
    int x = 0, y = 0;
    for (size_t i = 0; i < coins.size() && taken.size() < static_cast<size_t>(kCoinsPerBurst); ++i) {
        GameObject* coin = coins[i].Get();
        if (!coin || coin->activeSelf()) continue;
        // Hung on the lid first so the offset counts from the lid, then moved to the container
        // with its place kept, because the lid's parent is hidden after the opening.
        coin->SetParent(lidObject, false);
        if (RectTransform* rt = coin->GetComponent<RectTransform>()) rt->anchoredPosition = {x - 30.0f, static_cast<float>(y)};
        coin->SetActive(true);
        SetParentKeepingPlace(coin, container);
        // The offsets add up: the first five pool slots drift by 0 or more and the later ones
        // drift back, which scatters the coins around the lid.
        if (i < 5) {
            x += Random::Global().Range(0, 15);
            y += Random::Global().Range(0, 15);
        } else {
            x += Random::Global().Range(-15, 0);
            y += Random::Global().Range(-15, 0);
        }
        taken.emplace_back(coin);
    }
    if (taken.empty()) return;
    const Vector2 target = finalCointPoint ? CanvasPivotOf(finalCointPoint->GetGameObject()) : Vector2(0, 0);
    TweenManager& tw = Tweens();
    auto flight = tw.CreateSequence();
    for (size_t i = 0; i < taken.size(); ++i) {
        GameObject* coin = taken[i].Get();
        Ref<RectTransform> rt(coin->GetComponent<RectTransform>());
        // Coins fly one after another. The last takes the full second and has no pause after it,
        // so the flight ends as it lands.
        const bool last = i + 1 == taken.size();
        const float seconds = last ? 1.0f : Random::Global().Range(0.1f, 1.0f);
        flight->Append(MoveWidget(tw, rt, AnchoredPositionFor(coin, target), seconds));
        if (!last) flight->AppendInterval(Random::Global().Range(0.05f, 0.1f));
    }
    Ref<ChestRoomFunc> self(this);
    flight->SetOwner(OwnerId()).OnComplete([self, taken] {
        for (auto& c : taken)
            if (GameObject* o = c.Get()) o->SetActive(false);
        if (ChestRoomFunc* room = self.Get()) room->RenewAllMoneyTexts();
    });
    // Drops finished flights, so the list does not grow and OnDisable kills only those that may
    // still run.
    std::erase_if(bursts, [](const std::shared_ptr<Sequence>& s) { return !s || !s->IsActive(); });
    bursts.push_back(flight);
}

void ChestRoomFunc::RefreshBigChestOffer() {
    Button* big = bigChestButton.Get();
    if (!big) return;
    // Waits for the pending reward too, so the offer appears after the last chest has paid;
    // AfterOpening lowers that number before calling here.
    const bool spent = keysQuantity == 0 && refillButtonPressed >= 2 && pendingRewards == 0;
    big->GetGameObject()->SetActive(spent);
}

}  // namespace tf
