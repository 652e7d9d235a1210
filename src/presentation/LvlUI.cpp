/*
 * Drives the in-level HUD from the task panel to the result screens and the fade to the next
 * level. LvlUIInit resets what the last level left and points a set of current references at one
 * task panel; RenewTask, RenewTimerInf and RenewWordProgress write through these, so they must
 * come after it. ShowLvlInf slides the panel in and starts play when the slide ends. A win or loss
 * builds one tween sequence whose buttons lead, through SettleOffer or directly, into
 * LevelTransition. Those tweens outlast the calls that make them, so their callbacks reach the HUD
 * through a Ref that is tested before use.
 */
#include "presentation/LvlUI.h"

#include "core/FirstStartManager.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>

#include "arena/ColourSymbols.h"
#include "arena/ThemeManager.h"
#include "arena/PlayerStore.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/ButtonScaler.h"
#include "presentation/SkinRevealer.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "services/AdManager.h"

namespace tf {

namespace {

// Switches the widget's whole object, not just the component, and ignores null, so callers can
// pass an unassigned reference without a check.
void SetShown(const Component* widget, bool on) {
    if (widget) widget->GetGameObject()->SetActive(on);
}

void SetShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

Vector2 Planar(const Vector3& v) { return {v.x, v.y}; }

// Lets null pass through, so it can be nested in SetShown, SetScale or ScaleTween. It also brings
// different widget types to one pointer type, which the brace lists in LvlUIInit need.
GameObject* ObjectOf(const Component* c) { return c ? c->GetGameObject() : nullptr; }

// Whatever animates an object may have named the object, its transform or one of its components
// as the tween's target; stopping "the tweens on" it covers all of them.
void StopTweensOn(TweenManager& tweens, GameObject* o) {
    if (!o) return;
    tweens.KillByTarget(o);
    tweens.KillByTarget(&o->transform);
    // ColorTween names the widget itself as target, and the two calls above would not match that.
    for (const auto& c : o->Components()) tweens.KillByTarget(c.get());
}

void SetScale(GameObject* o, const Vector3& scale) {
    if (o) o->transform.SetLocalScale(scale);
}

Vector3 Uniform(float s) { return {s, s, s}; }

// A scale tween of an object's transform; on a missing object an empty tween of the same length
// keeps the sequence's timing.
std::shared_ptr<Tween> ScaleTween(TweenManager& tweens, GameObject* o, const Vector3& end, float duration,
                                  uint64_t owner) {
    std::shared_ptr<Tween> t;
    if (o) {
        t = TweenField(tweens, Ref<GameObject>(o), kLocalScale, end, duration);
        // The target must be the transform: StopTweensOn looks for it, and a tween without it
        // would go on writing the scale after a reset.
        t->SetTarget(&o->transform);
    } else {
        t = tweens.TweenProgress(duration, [](float) {});
    }
    t->SetOwner(owner);
    return t;
}

// Works for widgets with a public color member, here Image and Text. As in ScaleTween, a null
// widget gives an empty tween of equal length, so the steps queued behind it keep their times.
template <class W>
std::shared_ptr<Tween> ColorTween(TweenManager& tweens, W* widget, const Color& end, float duration, uint64_t owner) {
    std::shared_ptr<Tween> t;
    if (widget) {
        t = TweenField(tweens, Ref<W>(widget), &W::color, end, duration);
        t->SetTarget(widget);
    } else {
        t = tweens.TweenProgress(duration, [](float) {});
    }
    t->SetOwner(owner);
    return t;
}

// Coins collected in play but not yet in the wallet. Without a store it reads 0, which BankPurse
// treats as nothing to bank.
int32_t Purse() {
    PlayerStore* store = Singleton<PlayerStore>::Instance();
    return store ? store->collectedCoins : 0;
}

// Used both for the reveal and for choosing the offer, so the two work from the same step. Without
// a configuration it is 0 and a win adds nothing to the skin.
int32_t SkinPercentPerLevel() {
    GameConfig* config = GameConfig::Instance();
    return config ? config->Other.SkinPercentPerLevel : 0;
}

// Nearest integer, halves to the even neighbour; values no countdown can hold read as zero.
long long RoundHalfEven(float value) {
    // NaN and infinity must go first, since converting them to an integer is undefined.
    if (!std::isfinite(value)) return 0;
    const double x = static_cast<double>(value);
    const double below = std::floor(x);
    const double rest = x - below;
    double rounded = rest < 0.5 ? below : below + 1;
    // Only an exact half gets here. For 2.5, below is 2 and even, so the result drops back from 3
    // to 2; for 3.5, below is 3 and odd, so 4 stands.
    if (rest == 0.5 && std::fmod(below, 2.0) == 0) rounded = below;
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max());
    if (rounded > kLimit || rounded < -kLimit) return 0;
    return static_cast<long long>(rounded);
}

// Pads to two digits: 0 gives "00", 7 gives "07" and 12 stays "12".
std::string TimerPart(float value) {
    const long long v = RoundHalfEven(value);
    if (v == 0) return "00";
    const std::string digits = std::to_string(v);
    return v < 10 ? "0" + digits : digits;
}

}  // namespace

// The quoted names are the keys handed to the reader, odd spellings such as
// taskDescriptionImagePlatfromColor and levelTranstionLoadingTime included. Changing a key here
// without changing the data it is read from breaks the link between them.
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
    f.Field("taskColourSymbol", taskColourSymbol);
    f.Field("taskPlayerColourSymbol", taskPlayerColourSymbol);
    f.Field("taskTargetWord", taskTargetWord);
    f.Field("taskTargetWordProgress", taskTargetWordProgress);
    f.Field("taskDescriptionPlayerColor", taskDescriptionPlayerColor);
    f.Field("taskMathDescription", taskMathDescription);
    f.Field("word", word);
    f.Field("BonusImage", BonusImage);
    f.Field("touchToStart", touchToStart);
    f.Field("taskInitPos", taskInitPos);
    f.Field("taskFinalPos", taskFinalPos);
    f.Field("taskDelay", taskDelay);
    f.Field("taskTimeToShow", taskTimeToShow);
    // Read as a code and turned into a curve by EaseFromCode only when HideLvlInf runs.
    f.EaseCode("taskEase", taskEase);

    f.Field("levelCompleteText", levelCompleteText);
    f.Field("LevelFailedColor", LevelFailedColor);
    f.Field("BackPanelFull", BackPanelFull);
    f.Field("BackPanelColor", BackPanelColor);
    f.Field("BackPanel", BackPanel);
    f.Field("FrontPanel", FrontPanel);
    f.Field("coinTextModule", coinTextModule);
    f.Field("collectedCoinsText", collectedCoinsText);
    f.Field("coinsRewardedModule", coinsRewardedModule);
    f.Field("buttonClaimCoins", buttonClaimCoins);
    f.Field("EnoughCoinsButton", EnoughCoinsButton);
    f.Field("EnoughCoinsText", EnoughCoinsText);
    f.Field("collectedCoinsTextEnough", collectedCoinsTextEnough);
    f.Field("SkinClaimModule", SkinClaimModule);
    f.Field("buttonClaimSkin", buttonClaimSkin);
    f.Field("EnoughSkinsButton", EnoughSkinsButton);
    f.Field("EnoughSkinsText", EnoughSkinsText);
    f.Field("buttonLvlCmplt", buttonLvlCmplt);
    f.Field("buttonLvlFailed", buttonLvlFailed);
    f.Field("buttonMenuCmplt", buttonMenuCmplt);
    f.Field("buttonMenuFailed", buttonMenuFailed);
    f.Field("Skin", Skin);
    f.Field("ProgressBar", ProgressBar);
    f.Field("transitionImage", transitionImage);
    f.Field("levelTransitionInTime", levelTransitionInTime);
    f.Field("levelTransitionOutTime", levelTransitionOutTime);
    f.Field("levelTranstionLoadingTime", levelTranstionLoadingTime);
}

void LvlUI::Awake() {
    // Must be taken before the first pulse: CorrectLetterEffect measures its growth from this
    // scale and LvlUIInit restores it, so a scale caught in mid-pulse would become the new resting
    // size.
    if (GameObject* display = word.Get()) wordInitScale = display->transform.GetLocalScale();
    // The bar is shown and hidden by its scale from here on.
    SetShown(ProgressBar.Get(), true);

    // Each result-screen button calls its handler; a press after the HUD is gone does nothing.
    Ref<LvlUI> self(this);
    // The claim and continue fields hold ButtonScalers, so the Button that receives the press is
    // looked up on the same object. An object without one is skipped.
    auto bind = [self](GameObject* o, void (LvlUI::*handler)()) {
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) return;
        b->AddListener([self, handler] {
            if (LvlUI* ui = self.Get()) (ui->*handler)();
        });
    };
    bind(ObjectOf(buttonClaimCoins.Get()), &LvlUI::ShowCoinMultiplierRewardedAd);
    bind(ObjectOf(buttonClaimSkin.Get()), &LvlUI::ShowClaimSkinRewardedAd);
    bind(ObjectOf(EnoughCoinsButton.Get()), &LvlUI::GetEnoughCoins);
    bind(ObjectOf(EnoughSkinsButton.Get()), &LvlUI::GetEnoughSkins);
    bind(ObjectOf(buttonLvlCmplt.Get()), &LvlUI::ContinueButtonFunction);
    bind(ObjectOf(buttonLvlFailed.Get()), &LvlUI::RestartButtonFunction);
    bind(ObjectOf(buttonMenuCmplt.Get()), &LvlUI::MenuButtonFunction);
    bind(ObjectOf(buttonMenuFailed.Get()), &LvlUI::MenuButtonFunction);
}

void LvlUI::Update() {
    // The flag is on from the win screen until the next LvlUIInit. While it is on, the texts
    // follow the number that CountCoinsTo animates: at 35 they read "+35" and "35 is enough".
    if (!renewResultCoinsValueText) return;
    const std::string value = std::to_string(currentResultCoinsValue);
    if (Text* t = collectedCoinsText.Get()) t->text = "+" + value;
    if (Text* t = collectedCoinsTextEnough.Get()) t->text = value + " is enough";
}

// Makes the HUD ready for a new level or a restart. Throughout, running tweens are stopped before
// the values they write are reset; in the other order a tween could overwrite the reset a frame
// later.
void LvlUI::LvlUIInit() {
    ThemeManager* theme = Singleton<ThemeManager>::Instance();
    SetShown(BonusImage.Get(), theme && theme->IsBonusLevel());

    // Both the active flag and the scale are cleared because ShowProgressBar switches the bar on
    // first and then grows it from zero.
    if (GameObject* bar = ProgressBar.Get()) {
        bar->SetActive(false);
        bar->transform.SetLocalScale(Uniform(0));
    }

    TweenManager& tweens = Tweens();
    for (GameObject* o : {ObjectOf(EnoughCoinsButton.Get()), ObjectOf(EnoughSkinsButton.Get()), coinsRewardedModule.Get(),
                          SkinClaimModule.Get(), ObjectOf(buttonClaimCoins.Get()), ObjectOf(buttonClaimSkin.Get())})
        StopTweensOn(tweens, o);
    // Declining stays locked until the win sequence calls ActivateEnoughCoinsButton or
    // ActivateEnoughSkinsButton, a few seconds after the offer appears.
    for (Button* b : {EnoughCoinsButton.Get(), EnoughSkinsButton.Get()})
        if (b) b->interactable = false;
    // White with zero opacity, so the later tween to plain white changes only the opacity and the
    // text fades in without a colour shift.
    for (Text* t : {EnoughSkinsText.Get(), EnoughCoinsText.Get()})
        if (t) t->color = Color(1, 1, 1, 0);

    // They stay out of sight through the zero scale of their modules until an offer shows them.
    for (GameObject* o : {ObjectOf(buttonClaimCoins.Get()), ObjectOf(buttonClaimSkin.Get()), ObjectOf(buttonLvlCmplt.Get()),
                          ObjectOf(EnoughSkinsButton.Get()), ObjectOf(EnoughCoinsButton.Get())})
        SetShown(o, true);

    // A restart may come while the previous slide is still under way: nothing of it may finish.
    if (sequenceLvlInf) sequenceLvlInf->Kill();
    sequenceLvlInf.reset();
    // Here task still points at the panel of the level before, so this must run ahead of the
    // switch below. Killing by target also catches the slide-out from HideLvlInf, which belongs to
    // no sequence.
    if (RectTransform* current = task.Get()) {
        Tweens().KillByTarget(current);
        SetShown(current, false);
    }
    // Hiding all five first means that exactly one can be visible once the switch has chosen,
    // whatever was shown before.
    for (const auto* panel : {&taskPlatformColor, &taskLetter, &taskPlayerColor, &taskMath, &taskImage})
        SetShown(panel->Get(), false);

    if (Image* backdrop = BackPanelFull.Get()) backdrop->color = Color::Clear();

    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    const LvlType kind = level ? level->lvlType : LvlType::ColorTask;
    // Each case aims the shared references at the widgets of its own panel and clears those the
    // panel lacks. RenewTask can then write every kind of text without asking for the level type,
    // because a cleared reference is skipped.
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
            // Two texts share the word: this one holds the whole target, the next one only the
            // letters collected so far.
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
            // The picture also goes through taskDescriptionImage here, but RenewTask draws it
            // untinted for this level type.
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

    // Puts the panel at the start of its slide; ShowLvlInf then animates from wherever the panel
    // stands to taskFinalPos.
    if (RectTransform* panel = task.Get()) panel->anchoredPosition = Planar(taskInitPos);

    // Result screens collapsed.
    if (sequenceLvlCmplt) sequenceLvlCmplt->Kill();
    sequenceLvlCmplt.reset();
    // Killing the sequence does not cover tweens started outside it, such as the pulse of a
    // button, so each object is cleared separately.
    for (GameObject* o : {ObjectOf(buttonLvlCmplt.Get()), ObjectOf(buttonLvlFailed.Get()), ObjectOf(Skin.Get()),
                          coinTextModule.Get(), ObjectOf(levelCompleteText.Get()), ObjectOf(collectedCoinsText.Get()),
                          SkinClaimModule.Get()})
        StopTweensOn(tweens, o);
    for (GameObject* o : {ObjectOf(Skin.Get()), ObjectOf(buttonLvlFailed.Get()), ObjectOf(buttonLvlCmplt.Get()),
                          coinsRewardedModule.Get(), SkinClaimModule.Get(), coinTextModule.Get(),
                          ObjectOf(levelCompleteText.Get()), ObjectOf(collectedCoinsText.Get())})
        SetScale(o, Uniform(0));

    if (Image* back = BackPanel.Get()) back->color = Color::Clear();
    if (Image* front = FrontPanel.Get()) front->color = Color::Clear();

    if (wordLvl) wordLvl->Kill();
    wordLvl.reset();
    if (GameObject* display = word.Get()) {
        StopTweensOn(tweens, display);
        // A pulse killed halfway leaves the word enlarged, so its resting scale is put back by
        // hand.
        display->transform.SetLocalScale(wordInitScale);
    }

    // A count left over from the multiplier must not move the next level's counter.
    tweens.KillByTarget(&currentResultCoinsValue);
    // Update stops writing the coin texts from here, so the zero set next never appears as "+0".
    renewResultCoinsValueText = false;
    currentResultCoinsValue = 0;

    if (SkinRevealer* skin = Skin.Get(); skin && !skin->CheckIfAvailable()) SetShown(skin, false);
}

// Fills whichever panel LvlUIInit selected. Two parameters have the same names as members, hence
// the this-> below: without it the lines would refer to the strings instead of the text widgets.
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
    // The full word goes into the background text while the progress text starts empty, so
    // RenewWordProgress can append one letter at a time from the left.
    if (Text* t = taskLetterBackground.Get()) t->text = targetWord;
    if (Text* t = taskLetterFrontend.Get()) t->text.clear();
    if (Text* t = taskDescriptionTextColor.Get()) t->color = textColor;
    if (Text* t = this->textColorDescription.Get()) {
        t->text = textColorDescription;
        // The colour's name is drawn in that colour, using the same value that tints the picture.
        t->color = imageColor;
    }
    if (Text* t = this->mathTaskDescription.Get()) t->text = mathTaskDescription;
    // Reads the level prefab rather than the arguments above, so the symbol follows the level's
    // aimMaterial.
    RenewColourSymbols();
}

void LvlUI::RenewColourSymbols() {
    // Over the tile picture when the panel shows one, else left of the colour's name.
    static const Vector2 kOnSwatch{-220, -50}, kBesideName{-420, -50};
    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    const LvlType kind = level ? level->lvlType : LvlType::ColorTask;
    // Null when there is no level or ColourSymbolIfOn returns none; both symbol images are then
    // hidden below.
    Sprite* shape = level ? ColourSymbolIfOn(level->aimMaterial) : nullptr;
    // At most one of the two symbols gets the shape, since a level has a single type. The other is
    // given null and hidden, which also clears a symbol left from an earlier level.
    Sprite* onColour = kind == LvlType::ColorTask ? shape : nullptr;
    Sprite* onPlayer = kind == LvlType::PlayerColorTask ? shape : nullptr;
    if (Image* symbol = taskColourSymbol.Get()) {
        symbol->sprite = onColour;
        SetShown(symbol, onColour != nullptr);
        if (RectTransform* rect = symbol->GetGameObject()->GetComponent<RectTransform>())
            rect->anchoredPosition =
                level && level->colorLvlTaskType == ColorLvlTaskType::PlatformColorImage ? kOnSwatch : kBesideName;
    }
    if (Image* symbol = taskPlayerColourSymbol.Get()) {
        symbol->sprite = onPlayer;
        SetShown(symbol, onPlayer != nullptr);
    }
}

void LvlUI::ShowLvlInf() {
    sequenceLvlInf = Tweens().CreateSequence();
    sequenceLvlInf->SetOwner(OwnerId());
    if (RectTransform* panel = task.Get()) {
        auto slide =
            TweenField(Tweens(), Ref<RectTransform>(panel), &RectTransform::anchoredPosition, Planar(taskFinalPos),
                       taskTimeToShow);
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
    // Runs on its own, outside any stored sequence, so the target set below is the only handle by
    // which LvlUIInit can stop it.
    TweenField(Tweens(), Ref<RectTransform>(panel), &RectTransform::anchoredPosition, Planar(taskInitPos),
               taskTimeToShow)
        ->SetEase(EaseFromCode(taskEase))
        .SetOwner(OwnerId())
        .SetTarget(panel);
}

// Seconds come before minutes in the parameters, the reverse of the order on screen.
void LvlUI::RenewTimerInf(float seconds, float minutes) {
    if (Text* t = timerText.Get()) t->text = FormatTimer(seconds, minutes);
    if (SoundManager* sounds = SoundManager::Get()) sounds->CountdownAt(seconds, minutes);
}

// Each part is rounded and padded separately: seconds 5 and minutes 1 give "01 : 05".
std::string LvlUI::FormatTimer(float seconds, float minutes) { return TimerPart(minutes) + " : " + TimerPart(seconds); }


void LvlUI::RenewWordProgress(char newLetter) {
    // The cast to unsigned char is required because tolower is undefined for negative values,
    // which a plain char may hold. An 'A' is appended as 'a'.
    if (Text* t = taskLetterFrontend.Get())
        t->text += static_cast<char>(std::tolower(static_cast<unsigned char>(newLetter)));
}

void LvlUI::CorrectLetterEffect() {
    GameObject* display = word.Get();
    if (!display) return;
    // A pulse still under way runs on; the new one takes over the scale from where it stands.
    TweenManager& tweens = Tweens();
    wordLvl = tweens.CreateSequence();
    wordLvl->SetOwner(OwnerId()).SetTarget(&display->transform);
    // Both ends are measured from the resting scale, not the current one, so quick successive
    // letters cannot add up: with a resting scale of 1 the word peaks at 1.2 and returns to 1.
    auto grow = ScaleTween(tweens, display, wordInitScale + Uniform(0.2f), 0.2f, OwnerId());
    grow->SetEase(Ease::InSine);
    auto back = ScaleTween(tweens, display, wordInitScale, 0.2f, OwnerId());
    back->SetEase(Ease::Linear);
    wordLvl->Append(grow).Append(back);
}

// A count of the shown coin value from where it stands to `end`, rounded to whole coins.
std::shared_ptr<Tween> LvlUI::CountCoinsTo(int32_t end, float duration) {
    Ref<LvlUI> self(this);
    // Shared by the two lambdas below. The starting value is taken when the tween begins, not when
    // it is built, because the win screen queues this count behind other steps.
    auto from = std::make_shared<int32_t>(0);
    auto t = Tweens().TweenProgress(
        duration,
        [self, from, end](float k) {
            // Counting from 20 to 100, the halfway point k = 0.5 gives 20 + 80 * 0.5 = 60. Working
            // in double keeps the subtraction from overflowing an int.
            if (LvlUI* ui = self.Get())
                ui->currentResultCoinsValue =
                    static_cast<int32_t>(std::lround(*from + (static_cast<double>(end) - *from) * k));
        },
        [self, from] {
            if (LvlUI* ui = self.Get()) *from = ui->currentResultCoinsValue;
        });
    // The number itself is the target, which lets LvlUIInit stop the count by its address.
    t->SetOwner(OwnerId()).SetTarget(&currentResultCoinsValue);
    return t;
}

void LvlUI::ShowLevelComplete() {
    // The level sequence first: it adds the completion bonus and counts the won level.
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->LevelCompleted();
    // Arms BankPurse for this win; without it the flag left by the previous win would block the
    // payment.
    purseBanked = false;
    resultWasWin = true;
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayWin();
    // Read after LevelCompleted, so the completion bonus is already in the count.
    const int32_t purse = Purse();
    renewResultCoinsValueText = true;
    if (Text* headline = levelCompleteText.Get()) {
        StorageManager* store = StorageManager::Instance();
        headline->color = Color::White();
        headline->text = "Level " + std::to_string(store ? store->CurrentLevelIndex() : 0) + " Completed!";
    }

    TweenManager& tweens = Tweens();
    const uint64_t owner = OwnerId();
    Ref<LvlUI> self(this);
    SkinRevealer* skin = Skin.Get();
    // Decided once and used for the reveal, the panel's growth and the offer, so the three cannot
    // disagree.
    const bool skinAvailable = skin && skin->CheckIfAvailable();

    if (sequenceLvlCmplt) sequenceLvlCmplt->Kill();
    sequenceLvlCmplt = tweens.CreateSequence();
    Sequence& seq = *sequenceLvlCmplt;
    seq.SetOwner(owner);
    // The steps up to the coin counter run one after another: 1 + 0.5 + 0.15 + 0.5 + 0.15 = 2.3
    // seconds before the coins start to count.
    seq.AppendInterval(1);
    seq.Append(ScaleTween(tweens, ObjectOf(levelCompleteText.Get()), Uniform(1.2f), 0.5f, owner)->SetEase(Ease::InSine));
    seq.Join(ColorTween(tweens, BackPanelFull.Get(), BackPanelColor, 0.5f, owner)->SetEase(Ease::InSine));
    seq.Join(ScaleTween(tweens, ObjectOf(buttonLvlCmplt.Get()), Uniform(1.2f), 0.5f, owner)->SetEase(Ease::InSine));
    seq.Append(ScaleTween(tweens, ObjectOf(levelCompleteText.Get()), Uniform(1), 0.15f, owner)->SetEase(Ease::InSine));
    seq.Append(ScaleTween(tweens, coinTextModule.Get(), Uniform(1.5f), 0.5f, owner));
    seq.Append(ScaleTween(tweens, coinTextModule.Get(), Uniform(1.35f), 0.15f, owner));
    if (skinAvailable) seq.AppendCallback([self] {
        if (LvlUI* ui = self.Get()) ui->RevealSkin();
    });
    seq.Join(ScaleTween(tweens, ObjectOf(collectedCoinsText.Get()), Uniform(1), 0.15f, owner)->SetEase(Ease::InSine));
    if (skinAvailable) seq.Join(ScaleTween(tweens, ObjectOf(skin), Uniform(1), 0.15f, owner)->SetEase(Ease::InSine));
    seq.Join(CountCoinsTo(purse, 1)->SetEase(Ease::Linear));
    seq.AppendCallback([self] {
        if (LvlUI* ui = self.Get()) ui->ShowProgressBar();
    });

    // The offer is settled now, on the percentage the panel holds in memory before this reveal.
    const bool skinOffer = skinAvailable && SkinPercentPerLevel() + skin->SkinPercent >= 100;
    GameObject* module = skinOffer ? SkinClaimModule.Get() : coinsRewardedModule.Get();
    SetShown(SkinClaimModule.Get(), skinOffer);
    SetShown(coinsRewardedModule.Get(), !skinOffer);
    Ref<ButtonScaler> claim = skinOffer ? buttonClaimSkin : buttonClaimCoins;
    seq.Append(ScaleTween(tweens, module, Uniform(1.35f), 0.5f, owner)
                   ->SetEase(Ease::InSine)
                   .OnComplete([claim] {
                       if (ButtonScaler* b = claim.Get()) b->StartScaling();
                   }));
    // The button for declining unlocks only after these 3 seconds, counted from the moment the
    // offer has grown to full size; its text fades in along with it.
    seq.AppendInterval(3);
    seq.AppendCallback([self, skinOffer] {
        if (LvlUI* ui = self.Get()) skinOffer ? ui->ActivateEnoughSkinsButton() : ui->ActivateEnoughCoinsButton();
    });
    seq.Join(ColorTween(tweens, skinOffer ? EnoughSkinsText.Get() : EnoughCoinsText.Get(), Color::White(), 0.5f, owner));

    // Continue comes only once the offer is taken or declined.
    SetShown(ObjectOf(buttonLvlCmplt.Get()), false);
    HideLvlInf();
}

// Unlike the win screen it opens without a wait and makes no offer, so the retry button grows in
// with the headline and starts pulsing once it settles at scale 1.
void LvlUI::ShowLevelFailed() {
    resultWasWin = false;
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayLose();
    if (Text* headline = levelCompleteText.Get()) {
        headline->color = LevelFailedColor;
        headline->text = "Level Failed";
    }
    TweenManager& tweens = Tweens();
    const uint64_t owner = OwnerId();
    GameObject* retry = ObjectOf(buttonLvlFailed.Get());
    Ref<ButtonScaler> pulse = buttonLvlFailed;

    if (sequenceLvlCmplt) sequenceLvlCmplt->Kill();
    sequenceLvlCmplt = tweens.CreateSequence();
    Sequence& seq = *sequenceLvlCmplt;
    seq.SetOwner(owner);
    seq.Append(ScaleTween(tweens, ObjectOf(levelCompleteText.Get()), Uniform(1.2f), 0.5f, owner)->SetEase(Ease::InSine));
    seq.Join(ScaleTween(tweens, retry, Uniform(1.2f), 0.5f, owner)->SetEase(Ease::InSine));
    seq.Append(ScaleTween(tweens, ObjectOf(levelCompleteText.Get()), Uniform(1), 0.15f, owner)->SetEase(Ease::InSine));
    seq.Join(ScaleTween(tweens, retry, Uniform(1), 0.15f, owner)->SetEase(Ease::InSine).OnComplete([pulse] {
        if (ButtonScaler* b = pulse.Get()) b->StartScaling();
    }));
    seq.Join(ColorTween(tweens, BackPanelFull.Get(), BackPanelColor, 0.5f, owner)->SetEase(Ease::InSine));

    HideLvlInf();
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->GameOver();
}

// Only asks for the ad. The coins are multiplied in GiveCoinReward, and until that or
// GetEnoughCoins runs the offer stays open and Continue stays hidden.
void LvlUI::ShowCoinMultiplierRewardedAd() {
    if (AdManager* ads = Singleton<AdManager>::Instance()) ads->ShowRewardedAd(0, "get_coin_multiplier");
}

void LvlUI::ShowClaimSkinRewardedAd() {
    if (AdManager* ads = Singleton<AdManager>::Instance()) ads->ShowRewardedAd(1, "get_claim_skin");
}

// The offer is over: its buttons go and the continue button grows in and pulses.
void LvlUI::SettleOffer(ButtonScaler* claim, Button* enough) {
    SetShown(ObjectOf(claim), false);
    // The win screen hid this object, so it has to be active again before its scaling starts
    // below.
    SetShown(ObjectOf(buttonLvlCmplt.Get()), true);
    SetShown(ObjectOf(enough), false);
    if (ButtonScaler* next = buttonLvlCmplt.Get()) next->StartScalingFromZero();
}

void LvlUI::GetEnoughCoins() { SettleOffer(buttonClaimCoins.Get(), EnoughCoinsButton.Get()); }

// Declining still calls SetCurrentHat but, unlike GiveSkinReward, stores no claimed index and
// reports no unlock.
void LvlUI::GetEnoughSkins() {
    if (SkinRevealer* skin = Skin.Get()) skin->SetCurrentHat();
    SettleOffer(buttonClaimSkin.Get(), EnoughSkinsButton.Get());
}

void LvlUI::GiveCoinReward() {
    // A fixed factor, whatever the configuration's multiplier says.
    int32_t purse = 0;
    if (PlayerStore* store = Singleton<PlayerStore>::Instance()) {
        // The store changes at once and only the display counts up: 20 coins become 100 here, and
        // the number then climbs for a second. BankPurse reads the store, so an early tap on
        // Continue still pays the full 100.
        store->collectedCoins *= 5;
        purse = store->collectedCoins;
    }
    CountCoinsTo(purse, 1)->SetEase(Ease::Linear);
    SettleOffer(buttonClaimCoins.Get(), EnoughCoinsButton.Get());
}

void LvlUI::GiveSkinReward() {
    if (SkinRevealer* skin = Skin.Get()) {
        const int32_t index = skin->CurrentSkinIndex;
        std::string hat;
        // Guards the array access; with an index out of range the unlock is reported under an
        // empty name.
        if (index >= 0 && index < static_cast<int32_t>(skin->Skins.size()))
            if (GameObject* o = skin->Skins[index].hatOnPlayer.Get()) hat = o->name;
        if (AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance()) analytics->SkinUnlocked(hat);
        if (StorageManager* store = StorageManager::Instance()) store->ClaimedSkinIndex(index);
        skin->SetCurrentHat();
    }
    SettleOffer(buttonClaimSkin.Get(), EnoughSkinsButton.Get());
}

void LvlUI::RevealSkin() {
    if (SkinRevealer* skin = Skin.Get()) skin->RevealSkinPercent(SkinPercentPerLevel());
}

void LvlUI::ShowProgressBar() {
    GameObject* bar = ProgressBar.Get();
    if (!bar) return;
    bar->SetActive(true);
    // Grows from the zero scale that LvlUIInit left, which is why switching the bar on just above
    // causes no jump.
    ScaleTween(Tweens(), bar, Uniform(1), 0.5f, OwnerId())->SetEase(Ease::InSine);
}

void LvlUI::ActivateEnoughCoinsButton() {
    if (Button* b = EnoughCoinsButton.Get()) b->interactable = true;
}

void LvlUI::ActivateEnoughSkinsButton() {
    if (Button* b = EnoughSkinsButton.Get()) b->interactable = true;
}

void LvlUI::BankPurse() {
    // Both Continue and Menu bank the purse, and they do so before LevelTransition can turn a
    // repeated tap away. This flag is what keeps a second tap from paying twice.
    if (purseBanked) return;
    purseBanked = true;
    const int32_t purse = Purse();
    StorageManager* store = StorageManager::Instance();
    if (!store || purse <= 0) return;
    // The wallet saturates rather than wrapping round to a debt.
    const int64_t total = static_cast<int64_t>(store->CurrentMoneyIndex()) + purse;
    store->CurrentMoneyIndex(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    // The money box on screen follows the wallet.
    if (UIManager* menu = GetScene().FindObjectOfType<UIManager>()) menu->RenewMoneyCount();
}

void LvlUI::ContinueButtonFunction() {
    // The purse shown on the win screen is the player's from here on, multiplier included.
    BankPurse();
    LevelTransition(
        [self = Ref<LvlUI>(this)] {
            if (LvlUI* ui = self.Get()) ui->ContinueButtonFunctionAfterTransition();
        },
        [] {
            if (AdManager* ads = Singleton<AdManager>::Instance()) ads->ShowCompletedInterstitial();
        });
}

void LvlUI::RestartButtonFunction() {
    LevelTransition(
        [self = Ref<LvlUI>(this)] {
            if (LvlUI* ui = self.Get()) ui->RestartButtonFunctionAfterTransition();
        },
        [] {
            if (AdManager* ads = Singleton<AdManager>::Instance()) ads->ShowFailedInterstitial();
        });
}

// Fades to black, runs both actions under the black screen and fades back. The second action runs
// first, halfway through the loading time; the first runs at its end. Callers pass the ad as the
// second, so it is requested before the level changes.
void LvlUI::LevelTransition(std::function<void()> actionAfterTransition, std::function<void()> actionAfterTransition2) {
    // A second tap on the button while the screen goes black must not start a second level.
    if (transition && transition->IsActive()) return;
    TweenManager& tweens = Tweens();
    const uint64_t owner = OwnerId();
    transition = tweens.CreateSequence();
    transition->SetOwner(owner);
    transition->Append(ColorTween(tweens, transitionImage.Get(), Color(0, 0, 0, 1), levelTransitionInTime, owner));
    transition->AppendInterval(levelTranstionLoadingTime / 2);
    transition->AppendCallback(std::move(actionAfterTransition2));
    transition->AppendInterval(levelTranstionLoadingTime / 2);
    transition->AppendCallback(std::move(actionAfterTransition));
    transition->Append(ColorTween(tweens, transitionImage.Get(), Color(0, 0, 0, 0), levelTransitionOutTime, owner));
}

void LvlUI::ContinueButtonFunctionAfterTransition() {
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->LevelStarted(false);
}

void LvlUI::RestartButtonFunctionAfterTransition() {
    if (GameManagerBase* sequence = Singleton<GameManagerBase>::Instance()) sequence->ResetLevel();
}

void LvlUI::MenuButtonFunction() {
    BankPurse();  // nothing to bank after a loss
    // Copied at the tap, so the ad and the follow-up call both match the result the player was
    // looking at, even if the member changes during the fade.
    const bool afterWin = resultWasWin;
    LevelTransition(
        [self = Ref<LvlUI>(this), afterWin] {
            if (LvlUI* ui = self.Get()) ui->MenuButtonFunctionAfterTransition(afterWin);
        },
        [afterWin] {
            AdManager* ads = Singleton<AdManager>::Instance();
            if (!ads) return;
            if (afterWin)
                ads->ShowCompletedInterstitial();
            else
                ads->ShowFailedInterstitial();
        });
}

// Brings the menu back first and then ends in the same call as the other buttons: LevelStarted as
// after Continue for a win, ResetLevel as after a restart for a loss. The level is thus prepared
// behind the menu.
void LvlUI::MenuButtonFunctionAfterTransition(bool afterWin) {
    // The wait for a touch of a start of the game comes back, with the menu over it.
    if (FirstStartManager* first = GetScene().FindObjectOfType<FirstStartManager>()) first->isItFirstStart = true;
    if (GameObject* prompt = touchToStart.Get()) prompt->SetActive(true);
    if (UIManager* menu = GetScene().FindObjectOfType<UIManager>()) menu->ShowMenu();
    GameManagerBase* sequence = Singleton<GameManagerBase>::Instance();
    if (!sequence) return;
    if (afterWin)
        sequence->LevelStarted(false);
    else
        sequence->ResetLevel();
}

}  // namespace tf
