// The fortune wheel screen: a wheel of equal sectors, one per item, and a spin button. A press asks
// the screen's drop source for the item; the source grants it and tells the wheel which sector to
// stop on. The spin speeds up, slows down and stops inside that sector; the exit button is locked
// for exactly as long as the spin lasts. Every showing replays the entrance.
#pragma once

#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "platform/math/Math.h"

namespace tf {

class Image;
class Button;
class Text;
class RectTransform;
class Sequence;
class Template;
class StarBurst;
class WheelDisc;
class RandomItem;
class RailsDrop;

class FortuneWheel : public Component {
public:
    Ref<Image> topSpinner;
    Ref<Button> spinButton;
    Ref<Button> exitButton;
    Ref<RectTransform> headline;
    Ref<RectTransform> allFortuneWheel;
    Ref<StarBurst> wheelRoundsAppearence;
    Ref<StarBurst> congratulationsEffect;
    std::vector<const Template*> objectsOneByOne;
    Ref<WheelDisc> rbWheel;
    float rotCoef = 1;
    int32_t segmentDegree = 0;
    Vector3 headLinePos{0, 0, 0};
    Vector3 headLineDefaultPos{0, 0, 0};
    float firstRotTime = 1;
    float rotToEndTime = 3;
    std::shared_ptr<Sequence> seqHeadLine;
    std::shared_ptr<Sequence> seq;

    // The drop source the spin button asks (one of the two); the wheel shows what it won.
    Ref<RandomItem> randomItem;
    Ref<RailsDrop> railsDrop;
    Ref<Text> resultText;  // "You won …" once the wheel stops

    const char* TypeName() const override { return "FortuneWheel"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnEnable() override { FortuneWheelAppearence(); }

    void StartWheelRotation(int32_t indexDrop, const std::vector<const Template*>& allRandomItems);
    void StartWheelRotationRails(const Template* findObject);
    void FortuneWheelAppearence();
    void ReadyToSpin();
    void FinishRotationEffects();
    void BlockExitButton();
    void FortuneWheelToDeffault();

    // Seconds a spin lasts, both phases.
    float SpinDuration() const { return rotToEndTime * rotCoef + firstRotTime * rotCoef; }
    bool IsSpinning() const;

private:
    void Spin(int32_t sector, int32_t sectors);
    void PressSpin();
    void FillSectorIcons();
    std::shared_ptr<Sequence> spin;
    const Template* pendingItem = nullptr;
};

}  // namespace tf
