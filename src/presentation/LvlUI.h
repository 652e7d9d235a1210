// The level HUD and the result screens of one level: the task panel of the level's kind, its
// slide-in that starts the task, the countdown and word progress, the bonus badge; then the win
// screen (coin count, skin reveal, one offer), the loss screen, and the fade between levels.
#pragma once

#include <functional>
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
class Tween;
class Button;
class ButtonScaler;
class SkinRevealer;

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
    // The colour-blind shapes of the task's colour: on the colour panel's swatch (or beside the
    // colour's name) and beside the own-colour panel's description.
    Ref<Image> taskColourSymbol, taskPlayerColourSymbol;

    // Working references, re-pointed at every level start.
    Ref<RectTransform> task;
    Ref<Text> taskDescriptionText;
    Ref<Image> taskDescriptionImage;
    Ref<Text> timerText;
    Ref<Text> taskLetterBackground, taskLetterFrontend, taskDescriptionTextColor, textColorDescription,
        mathTaskDescription;

    Ref<Image> BonusImage;     // badge of bonus levels
    Ref<GameObject> touchToStart;
    Vector3 taskInitPos{0, 400, 0};
    Vector3 taskFinalPos{0, -160, 0};
    float taskDelay = 0.2f;
    float taskTimeToShow = 0.5f;
    int32_t taskEase = 26;  // InBack
    std::shared_ptr<Sequence> sequenceLvlInf;
    Vector3 wordInitScale{1, 1, 1};  // the word display's scale at creation; every pulse ends there
    std::shared_ptr<Sequence> wordLvl;

    // Result screens.
    Ref<Text> levelCompleteText;
    Color LevelFailedColor{0.96f, 0.33f, 0.31f, 1};
    Ref<Image> BackPanelFull;  // full-screen backdrop, clear during play
    Color BackPanelColor{0, 0, 0, 0.7f};
    Ref<Image> BackPanel;
    Ref<Image> FrontPanel;
    Ref<GameObject> coinTextModule;
    Ref<Text> collectedCoinsText;
    Ref<GameObject> coinsRewardedModule;
    Ref<ButtonScaler> buttonClaimCoins;
    Ref<Button> EnoughCoinsButton;
    Ref<Text> EnoughCoinsText;
    Ref<Text> collectedCoinsTextEnough;
    Ref<GameObject> SkinClaimModule;
    Ref<ButtonScaler> buttonClaimSkin;
    Ref<Button> EnoughSkinsButton;
    Ref<Text> EnoughSkinsText;
    Ref<ButtonScaler> buttonLvlCmplt;
    Ref<Button> buttonMenuCmplt, buttonMenuFailed;  // MENU under continue and under retry
    Ref<ButtonScaler> buttonLvlFailed;
    Ref<SkinRevealer> Skin;
    Ref<GameObject> ProgressBar;
    Ref<Image> transitionImage;
    float levelTransitionInTime = 0.3f;
    float levelTransitionOutTime = 0.3f;
    float levelTranstionLoadingTime = 0.4f;
    bool renewResultCoinsValueText = false;
    int32_t currentResultCoinsValue = 0;
    std::shared_ptr<Sequence> sequenceLvlCmplt;

    const char* TypeName() const override { return "LvlUI"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    void LvlUIInit();
    // Shows the shape of the level's colour on its task panel, with the setting on; hides both otherwise.
    void RenewColourSymbols();
    void RenewTask(const std::string& textDescription, Sprite* imageDescriotion, const Color& imageColor,
                   const std::string& targetWord, const Color& textColor, const std::string& textColorDescription,
                   const std::string& mathTaskDescription);
    void ShowLvlInf();
    void HideLvlInf();
    void RenewTimerInf(float seconds, float minutes);
    void RenewWordProgress(char newLetter);
    void CorrectLetterEffect();

    void ShowLevelComplete();
    void ShowLevelFailed();
    // Result-screen buttons.
    void ShowCoinMultiplierRewardedAd();
    void ShowClaimSkinRewardedAd();
    void GetEnoughCoins();
    void GetEnoughSkins();
    void ContinueButtonFunction();
    // Adds the level purse to the stored money, once per win (the continue button calls it).
    void BankPurse();
    void RestartButtonFunction();
    // Back to the menu from either result screen (the shop and the other screens live there): the
    // purse of a win is banked, and the next level (or the retry) waits under the menu for a touch
    // as at a start of the game.
    void MenuButtonFunction();
    void MenuButtonFunctionAfterTransition(bool afterWin);
    // Rewards paid by a watched advert.
    void GiveCoinReward();
    void GiveSkinReward();
    // Steps of the win sequence.
    void RevealSkin();
    void ShowProgressBar();
    void ActivateEnoughCoinsButton();
    void ActivateEnoughSkinsButton();
    // Fades to black, runs actionAfterTransition2 on the black screen, then actionAfterTransition,
    // and fades back.
    void LevelTransition(std::function<void()> actionAfterTransition, std::function<void()> actionAfterTransition2);
    void ContinueButtonFunctionAfterTransition();
    void RestartButtonFunctionAfterTransition();
    // "MM : SS" as the countdown shows it.
    static std::string FormatTimer(float seconds, float minutes);

private:
    std::shared_ptr<Tween> CountCoinsTo(int32_t end, float duration);
    void SettleOffer(ButtonScaler* claim, Button* enough);
    std::shared_ptr<Sequence> transition;  // the running fade between levels
    bool purseBanked = true;               // no win screen open yet, so nothing to bank
    bool resultWasWin = false;             // which result screen is open
};

}  // namespace tf
