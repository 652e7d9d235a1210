#include "presentation/LvlUI.h"

#include <cmath>
#include <limits>

#include "arena/PendingArena.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace tf {

namespace {

void SetShown(const Component* widget, bool on) {
    if (widget) widget->GetGameObject()->SetActive(on);
}

Vector2 Planar(const Vector3& v) { return {v.x, v.y}; }

// Nearest integer, halves to the even neighbour; values no countdown can hold read as zero.
long long RoundHalfEven(float value) {
    if (!std::isfinite(value)) return 0;
    const double x = static_cast<double>(value);
    const double below = std::floor(x);
    const double rest = x - below;
    double rounded = rest < 0.5 ? below : below + 1;
    if (rest == 0.5 && std::fmod(below, 2.0) == 0) rounded = below;
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max());
    if (rounded > kLimit || rounded < -kLimit) return 0;
    return static_cast<long long>(rounded);
}

std::string TimerPart(float value) {
    const long long v = RoundHalfEven(value);
    if (v == 0) return "00";
    const std::string digits = std::to_string(v);
    return v < 10 ? "0" + digits : digits;
}

}  // namespace

void LvlUI::Reflect(FieldReader& f) {
    f.Field("taskPlatformColor", taskPlatformColor);
    f.Field("taskLetter", taskLetter);
    f.Field("taskPlayerColor", taskPlayerColor);
    f.Field("taskMath", taskMath);
    f.Field("taskImage", taskImage);
    f.Field("taskDescriptionPlatformColor", taskDescriptionPlatformColor);
    f.Field("taskDescriptionLetter", taskDescriptionLetter);
    f.Field("taskTitlePlayerColor", taskTitlePlayerColor);
    f.Field("taskTitleMath", taskTitleMath);
    f.Field("taskTitleImage", taskTitleImage);
    f.Field("taskDescriptionImagePlatfromColor", taskDescriptionImagePlatfromColor);
    f.Field("taskDescriptionImageBackground", taskDescriptionImageBackground);
    f.Field("taskImageEmj", taskImageEmj);
    f.Field("timerTextPlatformColor", timerTextPlatformColor);
    f.Field("timerTextLetter", timerTextLetter);
    f.Field("timerTextPlayerColor", timerTextPlayerColor);
    f.Field("timerTextMath", timerTextMath);
    f.Field("timerTextImage", timerTextImage);
    f.Field("taskDescriptionColorText", taskDescriptionColorText);
    f.Field("taskTargetWord", taskTargetWord);
    f.Field("taskTargetWordProgress", taskTargetWordProgress);
    f.Field("taskDescriptionPlayerColor", taskDescriptionPlayerColor);
    f.Field("taskMathDescription", taskMathDescription);
    f.Field("word", word);
    f.Field("BonusImage", BonusImage);
    f.Field("BackPanelFull", BackPanelFull);
    f.Field("touchToStart", touchToStart);
    f.Field("taskInitPos", taskInitPos);
    f.Field("taskFinalPos", taskFinalPos);
    f.Field("taskDelay", taskDelay);
    f.Field("taskTimeToShow", taskTimeToShow);
    f.EaseCode("taskEase", taskEase);
}

void LvlUI::LvlUIInit() {
    ThemeManager* theme = Singleton<ThemeManager>::Instance();
    SetShown(BonusImage.Get(), theme && theme->IsBonusLevel());

    // A restart may come while the previous slide is still under way: nothing of it may finish.
    if (sequenceLvlInf) sequenceLvlInf->Kill();
    sequenceLvlInf.reset();
    if (RectTransform* current = task.Get()) {
        Tweens().KillByTarget(current);
        SetShown(current, false);
    }
    for (const auto* panel : {&taskPlatformColor, &taskLetter, &taskPlayerColor, &taskMath, &taskImage})
        SetShown(panel->Get(), false);

    if (Image* backdrop = BackPanelFull.Get()) backdrop->color = Color::Clear();

    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    const LvlType kind = level ? level->lvlType : LvlType::ColorTask;
    switch (kind) {
        case LvlType::ColorTask:
            task = taskPlatformColor;
            taskDescriptionText = taskDescriptionPlatformColor;
            taskDescriptionImage = taskDescriptionImagePlatfromColor;
            timerText = timerTextPlatformColor;
            taskLetterBackground = nullptr;
            taskLetterFrontend = nullptr;
            taskDescriptionTextColor = nullptr;
            textColorDescription = taskDescriptionColorText;
            mathTaskDescription = nullptr;
            break;
        case LvlType::WordTask:
            task = taskLetter;
            taskDescriptionText = taskDescriptionLetter;
            taskDescriptionImage = nullptr;
            timerText = timerTextLetter;
            taskLetterBackground = taskTargetWord;
            taskLetterFrontend = taskTargetWordProgress;
            taskDescriptionTextColor = nullptr;
            textColorDescription = nullptr;
            mathTaskDescription = nullptr;
            break;
        case LvlType::PlayerColorTask:
            // The word references keep what they held: at most the hidden word panel's texts.
            task = taskPlayerColor;
            taskDescriptionText = taskTitlePlayerColor;
            taskDescriptionImage = nullptr;
            timerText = timerTextPlayerColor;
            taskDescriptionTextColor = taskDescriptionPlayerColor;
            textColorDescription = nullptr;
            mathTaskDescription = nullptr;
            break;
        case LvlType::MathematicalTask:
            task = taskMath;
            taskDescriptionText = taskTitleMath;
            taskDescriptionImage = nullptr;
            timerText = timerTextMath;
            taskDescriptionTextColor = nullptr;
            textColorDescription = nullptr;
            mathTaskDescription = taskMathDescription;
            break;
        case LvlType::ImageTask:
            task = taskImage;
            taskDescriptionText = taskTitleImage;
            taskDescriptionImage = taskImageEmj;
            timerText = timerTextImage;
            taskDescriptionTextColor = nullptr;
            textColorDescription = nullptr;
            mathTaskDescription = nullptr;
            break;
    }
    SetShown(task.Get(), true);

    if (kind == LvlType::ColorTask) {
        const bool picture = level->colorLvlTaskType == ColorLvlTaskType::PlatformColorImage;
        SetShown(taskDescriptionImagePlatfromColor.Get(), picture);
        SetShown(taskDescriptionImageBackground.Get(), picture);
        SetShown(taskDescriptionColorText.Get(), !picture);
    }

    if (RectTransform* panel = task.Get()) panel->anchoredPosition = Planar(taskInitPos);
}

void LvlUI::RenewTask(const std::string& textDescription, Sprite* imageDescriotion, const Color& imageColor,
                      const std::string& targetWord, const Color& textColor, const std::string& textColorDescription,
                      const std::string& mathTaskDescription) {
    if (Text* t = taskDescriptionText.Get()) t->text = textDescription;
    if (Image* picture = taskDescriptionImage.Get()) {
        picture->sprite = imageDescriotion;
        picture->color = imageColor;
        // Pictures of picture levels are shown as drawn.
        LevelPrefab* level = Singleton<LevelPrefab>::Instance();
        if (level && level->lvlType == LvlType::ImageTask) picture->color = Color::White();
    }
    if (Text* t = taskLetterBackground.Get()) t->text = targetWord;
    if (Text* t = taskLetterFrontend.Get()) t->text.clear();
    if (Text* t = taskDescriptionTextColor.Get()) t->color = textColor;
    if (Text* t = this->textColorDescription.Get()) {
        t->text = textColorDescription;
        t->color = imageColor;
    }
    if (Text* t = this->mathTaskDescription.Get()) t->text = mathTaskDescription;
}

void LvlUI::ShowLvlInf() {
    sequenceLvlInf = Tweens().CreateSequence();
    sequenceLvlInf->SetOwner(OwnerId());
    if (RectTransform* panel = task.Get()) {
        Ref<RectTransform> ref(panel);
        auto slide = Tweens().TweenVector2([ref] { return ref ? ref->anchoredPosition : Vector2(0, 0); },
                                           [ref](const Vector2& v) {
                                               if (ref) ref->anchoredPosition = v;
                                           },
                                           Planar(taskFinalPos), taskTimeToShow);
        slide->SetDelay(taskDelay).SetTarget(panel);
        sequenceLvlInf->SetTarget(panel).Append(slide);
    } else {
        // Without a panel the level must still start, on the same schedule.
        sequenceLvlInf->AppendInterval(taskDelay + taskTimeToShow);
    }
    sequenceLvlInf->OnComplete([] {
        if (LevelManager* controller = Singleton<LevelManager>::Instance()) controller->StartLvl();
    });
}

void LvlUI::HideLvlInf() {
    RectTransform* panel = task.Get();
    if (!panel) return;
    Ref<RectTransform> ref(panel);
    Tweens()
        .TweenVector2([ref] { return ref ? ref->anchoredPosition : Vector2(0, 0); },
                      [ref](const Vector2& v) {
                          if (ref) ref->anchoredPosition = v;
                      },
                      Planar(taskInitPos), taskTimeToShow)
        ->SetEase(EaseFromCode(taskEase))
        .SetOwner(OwnerId())
        .SetTarget(panel);
}

void LvlUI::RenewTimerInf(float seconds, float minutes) {
    if (Text* t = timerText.Get()) t->text = FormatTimer(seconds, minutes);
}

std::string LvlUI::FormatTimer(float seconds, float minutes) { return TimerPart(minutes) + " : " + TimerPart(seconds); }

void LvlUI::ShowLevelComplete() {
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->LevelCompleted();
    HideLvlInf();
}

void LvlUI::ShowLevelFailed() {
    HideLvlInf();
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->GameOver();
}

}  // namespace tf
