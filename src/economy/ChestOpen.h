// The single big chest: a press on its open button squashes the body, lights the inside and
// throws the lid open; the item comes from the drop source bound to the same button. The exit is
// locked until the opening has played.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Image;
class Button;
class Text;
class RectTransform;
class Sequence;
class StarBurst;
class RandomItem;
class RailsDrop;

class ChestOpen : public Component {
public:
    Ref<RectTransform> chestCover;
    Ref<RectTransform> chest;
    Ref<GameObject> insideLight;
    Ref<StarBurst> treasureRays;
    Ref<Button> exitButton;
    Ref<RectTransform> headline;
    Vector3 headlinePos{0, 0, 0};
    Vector3 headlineDeffaultPos{0, 0, 0};
    std::shared_ptr<Sequence> headlineSeq;
    Ref<Button> chestButtonOpen;
    Vector3 chestCoverRotation{0, 0, 60};
    Vector3 scaleForceChanges{0.1f, 0.2f, 0};
    float scalingTime = 0.2f;
    float openTime = 0.6f;

    // The drop source the open button asks (one of the two), and where the won item is shown.
    Ref<RandomItem> randomItem;
    Ref<RailsDrop> railsDrop;
    Ref<Image> rewardIcon;
    Ref<Text> rewardText;
    // Widgets are drawn upright, so the lid also slides to this anchored position as it turns.
    Vector3 coverOpenPos{0, 0, 0};

    const char* TypeName() const override { return "ChestOpen"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OpenChest();
    void ChestToDefault();
    void HeadlineToDeffault();
    void HeadlineAnimation();

    float ExitLockTime() const { return scalingTime * 2 + openTime; }

private:
    void PressOpen();
    void ShowReward();
    std::shared_ptr<Sequence> opening;
    Vector2 coverRestPos{0, 0};
    Vector3 bodyRestScale{1, 1, 1};
    const class Template* wonItem = nullptr;
};

}  // namespace tf
