// The chest room: a grid of closed chests and three keys. Each opening costs a key and pays a
// random number of coins, except the one opening per visit that the configuration picks in
// advance, which gives the best reward: an item in a fixed order. Keys can be refilled twice per
// visit; a no-thanks button sits beside the refill. When the visit is spent, the big chest is offered.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Image;
class Button;
class Text;
class RectTransform;
class Sequence;
class Tween;
class Sprite;
class Template;

class ChestRoomFunc : public Component {
public:
    Ref<Text> moneyCount;
    std::vector<Ref<GameObject>> allChestsGO;
    Vector3 chestTopOpenPos{0, 60, 0};
    float openTime = 0.6f;
    std::vector<Ref<Image>> keys;
    int32_t keysQuantity = 3;
    int32_t refillButtonPressed = 0;
    Ref<Button> noThanksButton;
    Ref<RectTransform> headline;
    std::shared_ptr<Sequence> headlineSeq;
    Vector3 headlinePos{0, 0, 0};
    Vector3 headlineDeffaultPos{0, 0, 0};
    Vector3 deffaultTopChestPos{0, 0, 0};
    std::vector<Ref<Image>> topChest;
    std::vector<Ref<Button>> allChests;
    Ref<Button> refillKeysButton;
    Ref<RectTransform> bestRewardEffects;
    Ref<Image> bestReward;
    Sprite* coinSprite = nullptr;
    std::vector<Ref<Text>> allAddedCoinsText;
    std::deque<Ref<Text>> addedCoinsLine;
    const Template* coinExample = nullptr;
    std::vector<Ref<GameObject>> coins;
    Ref<GameObject> coinContainer;
    Ref<RectTransform> finalCointPoint;
    bool textToRenew = false;
    int32_t openChestCount = 0;
    int32_t openChestAim = 0;
    bool delay = false;

    // What each chest shows once open (its coin picture or the best reward), one per chest.
    std::vector<Ref<Image>> rewardImages;
    // Offered once the visit is spent (no key, no refill left): opens the big chest.
    Ref<Button> bigChestButton;

    static constexpr int kCoinPool = 30;
    static constexpr int kCoinsPerBurst = 10;
    static constexpr size_t kMaxWaiting = 9;

    const char* TypeName() const override { return "ChestRoomFunc"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Start() override { CoinsInit(); }
    void OnEnable() override;
    void OnDisable() override;

    void CoinsInit();
    void RenewMoneyCount();
    void HeadlineAnimation();
    void HeadlineToDeffault();
    void RotateRewardEffect();
    void DisableRewardEffect();
    void OpenChestRewaedInit();
    void ChestRoomToDeffault();

    void ChestOpenFunc(Image* chestTop);
    void DisableButton(Button* buttonToDisable);
    void KeyRemove();
    void PasteImageReward(Image* image);
    void PrepareTextToRenew(Text* text);
    void RefillKeys();
    void RewardCheck();

    // The five steps of a press on chest c.
    void PressChest(size_t c);
    // Reward checks started and not yet run.
    int PendingRewards() const { return pendingRewards; }

private:
    void AfterOpening(Ref<Image> lid);
    void CoinBurst(Image* lid);
    void RefreshBigChestOffer();
    void RenewAllMoneyTexts();
    std::shared_ptr<Tween> glowTween;
    std::vector<std::shared_ptr<Sequence>> bursts;
    int pendingRewards = 0;
};

}  // namespace tf
