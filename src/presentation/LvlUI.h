// The level HUD: the task panel of the level's kind, its slide-in that starts the task, and the
// countdown text. The result screens live in the same component and arrive with the window work;
// for now opening them does the level sequence's bookkeeping only.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class RectTransform;
class Text;
class Image;
class Sprite;
class Sequence;

class LvlUI : public Component {
public:
    // Task panels and their widgets, one set per task kind.
    Ref<RectTransform> taskPlatformColor, taskLetter, taskPlayerColor, taskMath, taskImage;
    Ref<Text> taskDescriptionPlatformColor, taskDescriptionLetter, taskTitlePlayerColor, taskTitleMath, taskTitleImage;
    Ref<Image> taskDescriptionImagePlatfromColor, taskDescriptionImageBackground, taskImageEmj;
    Ref<Text> timerTextPlatformColor, timerTextLetter, timerTextPlayerColor, timerTextMath, timerTextImage;
    Ref<Text> taskDescriptionColorText, taskTargetWord, taskTargetWordProgress, taskDescriptionPlayerColor,
        taskMathDescription;
    Ref<GameObject> word;

    // Working references, re-pointed at every level start.
    Ref<RectTransform> task;
    Ref<Text> taskDescriptionText;
    Ref<Image> taskDescriptionImage;
    Ref<Text> timerText;
    Ref<Text> taskLetterBackground, taskLetterFrontend, taskDescriptionTextColor, textColorDescription,
        mathTaskDescription;

    Ref<Image> BonusImage;     // badge of bonus levels
    Ref<Image> BackPanelFull;  // full-screen backdrop of the result screens, clear during play
    Ref<GameObject> touchToStart;
    Vector3 taskInitPos{0, 400, 0};
    Vector3 taskFinalPos{0, -160, 0};
    float taskDelay = 0.2f;
    float taskTimeToShow = 0.5f;
    int32_t taskEase = 26;  // InBack
    std::shared_ptr<Sequence> sequenceLvlInf;

    const char* TypeName() const override { return "LvlUI"; }
    void Reflect(FieldReader& f) override;

    void LvlUIInit();
    void RenewTask(const std::string& textDescription, Sprite* imageDescriotion, const Color& imageColor,
                   const std::string& targetWord, const Color& textColor, const std::string& textColorDescription,
                   const std::string& mathTaskDescription);
    void ShowLvlInf();
    void HideLvlInf();
    void RenewTimerInf(float seconds, float minutes);
    void ShowLevelComplete();
    void ShowLevelFailed();
    // "MM : SS" as the countdown shows it.
    static std::string FormatTimer(float seconds, float minutes);
};

}  // namespace tf
