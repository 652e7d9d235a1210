// The level HUD: the task panel of each level kind, its slide-in that starts the level, the
// countdown text, the word progress and its pulse, and the result screens' calls into the level
// sequence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/ThemeManager.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Timer.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/LvlUI.h"
#include "presentation/PresentationKit.h"

namespace tf::presentation_test {
namespace {

// Exact in binary: 16 frames make one second.
constexpr float kFrame = 1.0f / 16;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// The level sequence as the result screens see it: only the calls are counted.
class CountingGameManager : public GameManagerBase {
public:
    int completed = 0;
    int gameOvers = 0;
    // Active tween count at the moment of the latest call. It lets a test tell whether an
    // animation was already under way when the level sequence was told of the result.
    size_t tweensAtCall = 0;
    void LevelCompleted() override {
        ++completed;
        tweensAtCall = GetScene().Tweens().ActiveCount();
    }
    void GameOver() override {
        ++gameOvers;
        tweensAtCall = GetScene().Tweens().ActiveCount();
    }
};

// Ties go to the even neighbour, so 12.5 shows as 12 and 13.5 as 14. Minutes round by the same
// rule: 2.5 gives 02 and 3.5 gives 04. Seconds are rounded on their own with no carry into the
// minutes, which is why 59.7 is expected as "00 : 60". Padding applies to the rounded number, so
// 9.6 shows as 10 without a leading zero.
TEST(FormatTimerTest, RoundsHalvesToEvenAndPadsBelowTen) {
    struct Row {
        float seconds, minutes;
        const char* shown;
    };
    const Row rows[] = {
        {5.4f, 1, "01 : 05"},
        {0.4f, 0, "00 : 00"},
        {9.6f, 0, "00 : 10"},
        {12.5f, 0, "00 : 12"},
        {13.5f, 0, "00 : 14"},
        {59.7f, 0, "00 : 60"},
        {45, 12, "12 : 45"},
        // One frame past zero, and negative zero: both read as zero.
        {-0.3f, 0, "00 : 00"},
        {-0.0f, -0.0f, "00 : 00"},
        {0.5f, 0, "00 : 00"},
        {1.5f, 0, "00 : 02"},
        {2.5f, 0, "00 : 02"},
        {8.5f, 0, "00 : 08"},
        {9.5f, 0, "00 : 10"},
        {9.4f, 9, "09 : 09"},
        {0, 2.5f, "02 : 00"},
        {0, 3.5f, "04 : 00"},
        {7, 10, "10 : 07"},
        {0, 75, "75 : 00"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LvlUI::FormatTimer(r.seconds, r.minutes), r.shown) << r.seconds << " s, " << r.minutes << " min";
}

// A HUD built in code: five panels with their widgets, a level definition, a quiet level
// controller and a countdown whose start shows that the controller's StartLvl ran.
class LvlUITest : public ::testing::Test {
protected:
    // Places the panels' hidden position at (10, 400) and the shown one at (-20, -160), so both
    // axes move and a swapped or skipped axis shows up. The delay of 0.25 s is 4 frames and the
    // slide of 0.5 s is 8 frames, which makes the timer start on frame 12. The frame counts in the
    // slide tests depend on these values.
    void SetUp() override {
        TheKit();
        scene.CreateGameObject("Theme")->AddComponent<ThemeManager>();
        GameObject* levelCopy = scene.CreateGameObject("Level");
        level = levelCopy->AddComponent<LevelPrefab>();
        levelCopy->AddComponent<QuietLevelManager>();
        timer = scene.CreateGameObject("Timer")->AddComponent<Timer>();
        timer->secondsTimer = 30;  // far from running out while a test watches it

        GameObject* hud = scene.CreateGameObject("HUD");
        ui = hud->AddComponent<LvlUI>();
        ui->taskInitPos = {10, 400, 0};
        ui->taskFinalPos = {-20, -160, 0};
        ui->taskDelay = 0.25f;
        ui->taskTimeToShow = 0.5f;
        // The field holds the curve as an integer, hence the cast. The slide-out follows this
        // curve, while the slide-in is expected to follow kDefaultEase.
        ui->taskEase = static_cast<int>(Ease::InQuad);

        ui->taskPlatformColor = Panel(hud, "PlatformColor");
        ui->taskDescriptionPlatformColor = Widget<Text>(ui->taskPlatformColor, "Title");
        ui->taskDescriptionImageBackground = Widget<Image>(ui->taskPlatformColor, "Backing");
        ui->taskDescriptionImagePlatfromColor = Widget<Image>(ui->taskPlatformColor, "Picture");
        ui->timerTextPlatformColor = Widget<Text>(ui->taskPlatformColor, "Timer");
        ui->taskDescriptionColorText = Widget<Text>(ui->taskPlatformColor, "ColourName");

        ui->taskLetter = Panel(hud, "Letter");
        ui->taskDescriptionLetter = Widget<Text>(ui->taskLetter, "Title");
        ui->timerTextLetter = Widget<Text>(ui->taskLetter, "Timer");
        ui->taskTargetWord = Widget<Text>(ui->taskLetter, "Word");
        ui->taskTargetWordProgress = Widget<Text>(ui->taskLetter, "Progress");
        // The pulse scales this object, and it is the same object that shows the target word, so
        // the word text itself grows.
        ui->word = ui->taskTargetWord->GetGameObject();

        ui->taskPlayerColor = Panel(hud, "PlayerColor");
        ui->taskTitlePlayerColor = Widget<Text>(ui->taskPlayerColor, "Title");
        ui->timerTextPlayerColor = Widget<Text>(ui->taskPlayerColor, "Timer");
        ui->taskDescriptionPlayerColor = Widget<Text>(ui->taskPlayerColor, "Description");

        ui->taskMath = Panel(hud, "Math");
        ui->taskTitleMath = Widget<Text>(ui->taskMath, "Title");
        ui->timerTextMath = Widget<Text>(ui->taskMath, "Timer");
        ui->taskMathDescription = Widget<Text>(ui->taskMath, "Expression");

        ui->taskImage = Panel(hud, "Image");
        ui->taskTitleImage = Widget<Text>(ui->taskImage, "Title");
        ui->taskImageEmj = Widget<Image>(ui->taskImage, "Picture");
        ui->timerTextImage = Widget<Text>(ui->taskImage, "Timer");

        // The badge and the backdrop hang directly under the HUD, outside the five panels, so
        // switching panels leaves them alone.
        ui->BonusImage = Widget<Image>(hud, "Bonus");
        ui->BackPanelFull = Widget<Image>(hud, "Backdrop");
        // A visible starting colour, so that finding it clear after a level start proves that the
        // start changed it.
        ui->BackPanelFull->color = Color(0.2f, 0.2f, 0.2f, 0.8f);
        picture = TheKit().picture;
    }

    RectTransform* Panel(GameObject* parent, const char* name) {
        return scene.CreateGameObject(name, parent)->AddComponent<RectTransform>();
    }
    template <class W>
    W* Widget(const Ref<RectTransform>& panel, const char* name) {
        // Forwards to the overload taking a GameObject, so widgets can be hung from a panel
        // reference as well as from the HUD root.
        return Widget<W>(panel->GetGameObject(), name);
    }
    template <class W>
    W* Widget(GameObject* parent, const char* name) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->AddComponent<RectTransform>();
        return o->AddComponent<W>();
    }

    // The kind has to be set before LvlUIInit, which picks the panel from it. This neither writes
    // the task texts nor starts the slide-in; tests call Renew and ShowLvlInf for those.
    void StartLevel(LvlType kind) {
        level->lvlType = kind;
        ui->LvlUIInit();
    }
    // The strings all differ, so a value written into the wrong widget is noticed. Red is the
    // target colour and blue the text colour, which tells the two colour arguments apart in the
    // same way.
    void Renew() { ui->RenewTask("Title", picture, kRed, "Apple", kBlue, "RED", "2 + 3"); }
    // Steps the scene in whole frames of 1/16 s, so delays and durations that are multiples of a
    // frame end exactly on a frame.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // Reads whichever panel the last level start selected, so it needs a level whose panel exists.
    Vector2 PanelAt() const { return ui->task->anchoredPosition; }
    // Where a slide from `from` to `to` stands at normalised time t through `ease`.
    static Vector2 Along(const Vector3& from, const Vector3& to, Ease ease, float t) {
        const float k = EaseValue(ease, t);
        return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    }
    std::vector<RectTransform*> Panels() const {
        return {ui->taskPlatformColor.Get(), ui->taskLetter.Get(), ui->taskPlayerColor.Get(), ui->taskMath.Get(),
                ui->taskImage.Get()};
    }
    // A level start leaves only one panel active, so the search has to reach texts under inactive
    // panels too.
    std::vector<Text*> AllTexts() const {
        std::vector<Text*> out;
        for (RectTransform* p : Panels()) p->GetGameObject()->GetComponentsInChildren<Text>(out, true);
        return out;
    }

    // Holds the objects that the level, timer and ui pointers refer to; those pointers are
    // borrowed and must not be used once the scene is gone. The picture comes from the kit
    // instead.
    Scene scene;
    LevelPrefab* level = nullptr;
    Timer* timer = nullptr;
    LvlUI* ui = nullptr;
    Sprite* picture = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Allows ten times the error of ExpectNear, since positions run into the hundreds while the scales
// checked there stay around one.
void ExpectAt(const Vector2& actual, const Vector2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Each row lists what the HUD's current references must be after a start of that kind; nullptr
// means the kind has no such widget and the reference must be empty, not left over from an earlier
// level.
TEST_F(LvlUITest, LevelStartPointsTheHudAtThePanelOfTheLevelsKind) {
    struct Row {
        LvlType kind;
        RectTransform* panel;
        Text* title;
        Image* picture;
        Text* timer;
        Text* tinted;      // taskDescriptionTextColor
        Text* colourName;  // textColorDescription
        Text* expression;  // mathTaskDescription
    };
    const Row rows[] = {
        {LvlType::ColorTask, ui->taskPlatformColor.Get(), ui->taskDescriptionPlatformColor.Get(),
         ui->taskDescriptionImagePlatfromColor.Get(), ui->timerTextPlatformColor.Get(), nullptr,
         ui->taskDescriptionColorText.Get(), nullptr},
        {LvlType::WordTask, ui->taskLetter.Get(), ui->taskDescriptionLetter.Get(), nullptr, ui->timerTextLetter.Get(),
         nullptr, nullptr, nullptr},
        {LvlType::PlayerColorTask, ui->taskPlayerColor.Get(), ui->taskTitlePlayerColor.Get(), nullptr,
         ui->timerTextPlayerColor.Get(), ui->taskDescriptionPlayerColor.Get(), nullptr, nullptr},
        {LvlType::MathematicalTask, ui->taskMath.Get(), ui->taskTitleMath.Get(), nullptr, ui->timerTextMath.Get(),
         nullptr, nullptr, ui->taskMathDescription.Get()},
        {LvlType::ImageTask, ui->taskImage.Get(), ui->taskTitleImage.Get(), ui->taskImageEmj.Get(),
         ui->timerTextImage.Get(), nullptr, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(LvlTypeName(r.kind));
        // Every panel starts somewhere else, shown.
        for (RectTransform* p : Panels()) {
            // Activating all the panels first makes the later check meaningful: four of them must
            // have been switched off by the level start. The odd position likewise proves that the
            // selected panel was moved to its hidden place.
            p->GetGameObject()->SetActive(true);
            p->anchoredPosition = {123, 456};
        }
        StartLevel(LvlType::ColorTask);  // leaves the word references empty
        StartLevel(r.kind);
        EXPECT_EQ(ui->task.Get(), r.panel);
        EXPECT_EQ(ui->taskDescriptionText.Get(), r.title);
        EXPECT_EQ(ui->taskDescriptionImage.Get(), r.picture);
        EXPECT_EQ(ui->timerText.Get(), r.timer);
        EXPECT_EQ(ui->taskDescriptionTextColor.Get(), r.tinted);
        EXPECT_EQ(ui->textColorDescription.Get(), r.colourName);
        EXPECT_EQ(ui->mathTaskDescription.Get(), r.expression);
        const bool word = r.kind == LvlType::WordTask;
        EXPECT_EQ(ui->taskLetterBackground.Get(), word ? ui->taskTargetWord.Get() : nullptr);
        EXPECT_EQ(ui->taskLetterFrontend.Get(), word ? ui->taskTargetWordProgress.Get() : nullptr);
        for (RectTransform* p : Panels())
            EXPECT_EQ(p->GetGameObject()->activeSelf(), p == r.panel) << p->GetGameObject()->name;
        ExpectAt(r.panel->anchoredPosition, {10, 400}, "hidden position");
    }
}

// Only a word level fills these two references and only a colour level empties them. The three
// other kinds leave them as they were, so after a word level they still point at the word widgets.
TEST_F(LvlUITest, WordReferencesCarryOverUntilAColourLevel) {
    StartLevel(LvlType::WordTask);
    for (LvlType kind : {LvlType::MathematicalTask, LvlType::PlayerColorTask, LvlType::ImageTask}) {
        StartLevel(kind);
        EXPECT_EQ(ui->taskLetterBackground.Get(), ui->taskTargetWord.Get()) << LvlTypeName(kind);
        EXPECT_EQ(ui->taskLetterFrontend.Get(), ui->taskTargetWordProgress.Get()) << LvlTypeName(kind);
    }
    StartLevel(LvlType::ColorTask);
    EXPECT_EQ(ui->taskLetterBackground.Get(), nullptr);
    EXPECT_EQ(ui->taskLetterFrontend.Get(), nullptr);
}

TEST_F(LvlUITest, LevelStartClearsTheBackdropAndHidesTheBadgeOnAnOrdinaryLevel) {
    // Guards the test: if the badge were inactive from the beginning, the check after the start
    // would pass without showing anything.
    ASSERT_TRUE(ui->BonusImage->GetGameObject()->activeSelf());
    StartLevel(LvlType::ColorTask);
    EXPECT_FALSE(ui->BonusImage->GetGameObject()->activeSelf());
    EXPECT_EQ(ui->BackPanelFull->color, Color::Clear());
}

TEST_F(LvlUITest, RenewTaskWritesOnlyThroughTheCurrentPanelsWidgets) {
    struct Expected {
        Text* text;
        std::string shown;
    };
    struct Row {
        LvlType kind;
        std::vector<Expected> texts;  // every other text of every panel stays empty
    };
    const Row rows[] = {
        {LvlType::ColorTask,
         {{ui->taskDescriptionPlatformColor.Get(), "Title"}, {ui->taskDescriptionColorText.Get(), "RED"}}},
        {LvlType::WordTask, {{ui->taskDescriptionLetter.Get(), "Title"}, {ui->taskTargetWord.Get(), "Apple"}}},
        {LvlType::PlayerColorTask, {{ui->taskTitlePlayerColor.Get(), "Title"}}},
        {LvlType::MathematicalTask, {{ui->taskTitleMath.Get(), "Title"}, {ui->taskMathDescription.Get(), "2 + 3"}}},
        {LvlType::ImageTask, {{ui->taskTitleImage.Get(), "Title"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(LvlTypeName(r.kind));
        // Clears what the previous row wrote, so any text found afterwards comes from this row's
        // RenewTask.
        for (Text* t : AllTexts()) {
            t->text.clear();
            t->color = Color::White();
        }
        ui->taskTargetWordProgress->text = "ap";  // progress of an earlier word
        // Goes through a colour level to empty the word references. Without it the rows after the
        // word level would still hold them, and RenewTask could write "Apple" into the word panel.
        StartLevel(LvlType::ColorTask);
        StartLevel(r.kind);
        Renew();
        for (Text* t : AllTexts()) {
            std::string expected;
            for (const Expected& e : r.texts)
                if (e.text == t) expected = e.shown;
            // The leftover "ap" must be erased on a word level and must survive on the other
            // kinds, whose progress reference is empty.
            if (t == ui->taskTargetWordProgress.Get()) expected = r.kind == LvlType::WordTask ? "" : "ap";
            EXPECT_EQ(t->text, expected) << t->GetGameObject()->GetParent()->name << "/" << t->GetGameObject()->name;
        }
        // The player-colour description takes the level's text colour; nothing else is tinted.
        EXPECT_EQ(ui->taskDescriptionPlayerColor->color, r.kind == LvlType::PlayerColorTask ? kBlue : Color::White());
    }
}

TEST_F(LvlUITest, PictureIsTintedWithTheTargetColourExceptOnPictureLevels) {
    struct Row {
        LvlType kind;
        Image* picture;
        Color shown;
    };
    const Row rows[] = {
        {LvlType::ColorTask, ui->taskDescriptionImagePlatfromColor.Get(), kRed},
        {LvlType::ImageTask, ui->taskImageEmj.Get(), Color::White()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(LvlTypeName(r.kind));
        // An empty sprite and a green tint match neither expected result, so both the sprite and
        // the colour have to be written. On a picture level that means the tint is reset to white.
        r.picture->sprite = nullptr;
        r.picture->color = Color(0, 1, 0, 1);
        StartLevel(r.kind);
        Renew();
        EXPECT_EQ(r.picture->sprite, picture);
        EXPECT_EQ(r.picture->color, r.shown);
    }
}

TEST_F(LvlUITest, ColourLevelShowsEitherThePictureOrTheColourName) {
    struct Row {
        ColorLvlTaskType subKind;
        bool picture;
    };
    // Picture, name, picture again: the widgets have to be switched back on as well as off when
    // the sub-kind changes between levels.
    for (const Row& r : {Row{ColorLvlTaskType::PlatformColorImage, true}, Row{ColorLvlTaskType::TextColor, false},
                         Row{ColorLvlTaskType::PlatformColorImage, true}}) {
        SCOPED_TRACE(static_cast<int>(r.subKind));
        level->colorLvlTaskType = r.subKind;
        StartLevel(LvlType::ColorTask);
        Renew();
        EXPECT_EQ(ui->taskDescriptionImagePlatfromColor->GetGameObject()->activeSelf(), r.picture);
        EXPECT_EQ(ui->taskDescriptionImageBackground->GetGameObject()->activeSelf(), r.picture);
        EXPECT_EQ(ui->taskDescriptionColorText->GetGameObject()->activeSelf(), !r.picture);
        // The colour name is written in the target colour.
        EXPECT_EQ(ui->taskDescriptionColorText->text, "RED");
        EXPECT_EQ(ui->taskDescriptionColorText->color, kRed);
    }
}

TEST_F(LvlUITest, CountdownGoesToTheCurrentPanelOnly) {
    StartLevel(LvlType::WordTask);
    // The other four countdown texts have never been written, so they must still be empty
    // afterwards.
    ui->RenewTimerInf(5.4f, 1);
    for (Text* t : {ui->timerTextPlatformColor.Get(), ui->timerTextLetter.Get(), ui->timerTextPlayerColor.Get(),
                    ui->timerTextMath.Get(), ui->timerTextImage.Get()})
        EXPECT_EQ(t->text, t == ui->timerTextLetter.Get() ? "01 : 05" : "") << t->GetGameObject()->GetParent()->name;
}

TEST_F(LvlUITest, SlideInStartsTheLevelOnlyWhenThePanelHasArrived) {
    StartLevel(LvlType::ColorTask);
    ui->ShowLvlInf();
    // ShowLvlInf has to keep its sequence here, which a restart needs in order to cancel it.
    ASSERT_NE(ui->sequenceLvlInf, nullptr);
    Run(3);  // inside the start delay
    ExpectAt(PanelAt(), {10, 400}, "waiting");
    // Frame 8 is 0.5 s after the call. Less the 0.25 s delay, that is 0.25 s into a 0.5 s slide,
    // or t = 0.5.
    Run(5);  // half way through the slide: the default curve
    ExpectAt(PanelAt(), Along(ui->taskInitPos, ui->taskFinalPos, kDefaultEase, 0.5f), "half way");
    Run(3);  // one frame short of delay + duration
    EXPECT_FALSE(timer->isTimerActive);
    Run(1);
    EXPECT_TRUE(timer->isTimerActive);
    ExpectAt(PanelAt(), {-20, -160}, "arrived");
}

TEST_F(LvlUITest, RestartDuringTheSlideInPutsThePanelBackAndCancelsTheStart) {
    StartLevel(LvlType::ColorTask);
    ui->ShowLvlInf();
    Run(8);
    ASSERT_GT(glm::distance(PanelAt(), Vector2(10, 400)), 100.0f);  // well on its way
    StartLevel(LvlType::ColorTask);
    ExpectAt(PanelAt(), {10, 400}, "after restart");
    // Two seconds, well past the 0.75 s the cancelled slide-in would have needed. A surviving
    // sequence would have moved the panel and started the timer by now.
    Run(32);
    ExpectAt(PanelAt(), {10, 400}, "long after restart");
    EXPECT_FALSE(timer->isTimerActive);

    // The new level's own slide-in runs its full course.
    ui->ShowLvlInf();
    Run(11);
    EXPECT_FALSE(timer->isTimerActive);
    Run(1);
    EXPECT_TRUE(timer->isTimerActive);
}

// The level start hangs on the delay and duration, not on a panel being there to move. The timer
// must still start on frame 12, or a level with no panel would never begin.
TEST_F(LvlUITest, LevelWithoutAPanelStillStartsOnSchedule) {
    ui->taskPlatformColor = nullptr;
    StartLevel(LvlType::ColorTask);
    ASSERT_EQ(ui->task.Get(), nullptr);
    ui->ShowLvlInf();
    Run(11);
    EXPECT_FALSE(timer->isTimerActive);
    Run(1);
    EXPECT_TRUE(timer->isTimerActive);
}

TEST_F(LvlUITest, SlideOutRunsAtOnceWithItsOwnCurve) {
    StartLevel(LvlType::MathematicalTask);
    ui->ShowLvlInf();
    Run(12);
    ASSERT_TRUE(timer->isTimerActive);
    // No delay this time: the very first frame already moves the panel, and frame 8 ends the
    // slide.
    ui->HideLvlInf();
    for (int frame = 1; frame <= 8; ++frame) {
        Run(1);
        ExpectAt(PanelAt(), Along(ui->taskFinalPos, ui->taskInitPos, Ease::InQuad, frame / 8.0f),
                 ("frame " + std::to_string(frame)).c_str());
    }
    // Four extra frames show that the panel stays at the hidden position once it has arrived.
    Run(4);
    ExpectAt(PanelAt(), {10, 400}, "hidden");
}

// Both results slide the panel out, but they differ in when the level sequence hears of it. The
// order is checked by comparing the tween count taken just before the call with the one recorded
// inside it.
TEST_F(LvlUITest, ResultScreensReportToTheLevelSequenceAndSlideThePanelOut) {
    auto* sequence = scene.CreateGameObject("Game")->AddComponent<CountingGameManager>();
    struct Row {
        const char* name;
        bool win;
        int completed, gameOvers;
        bool slideStartedBeforeCall;
    };
    const Row rows[] = {
        {"complete", true, 1, 0, false},
        {"failed", false, 0, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sequence->completed = sequence->gameOvers = 0;
        StartLevel(LvlType::ImageTask);
        ui->ShowLvlInf();
        Run(12);
        ASSERT_TRUE(timer->isTimerActive);
        // Taken after the slide-in has finished and in each row anew, so tweens left running by
        // the previous row do not disturb the comparison.
        const size_t tweensBefore = scene.Tweens().ActiveCount();
        if (r.win)
            ui->ShowLevelComplete();
        else
            ui->ShowLevelFailed();
        EXPECT_EQ(sequence->completed, r.completed);
        EXPECT_EQ(sequence->gameOvers, r.gameOvers);
        // A win reports before any animation starts; a loss once its screen and the slide are under way.
        if (r.slideStartedBeforeCall)
            EXPECT_GE(sequence->tweensAtCall, tweensBefore + 1);
        else
            EXPECT_EQ(sequence->tweensAtCall, tweensBefore);
        Run(8);
        ExpectAt(PanelAt(), {10, 400}, "slid out");
        // The timer is shared by the rows. Switched off here, it can only be active in the next
        // row if that row's slide-in started the level.
        timer->isTimerActive = false;
    }
}

TEST_F(LvlUITest, WordProgressIsWrittenInLowerCaseBehindTheTargetWord) {
    StartLevel(LvlType::WordTask);
    Renew();
    // One call per collected letter: each appends its lower-case form, and the target word keeps
    // its own capitals.
    for (char c : std::string("ApPL")) ui->RenewWordProgress(c);
    EXPECT_EQ(ui->taskTargetWordProgress->text, "appl");
    EXPECT_EQ(ui->taskTargetWord->text, "Apple");
    // A new level empties it again.
    StartLevel(LvlType::WordTask);
    Renew();
    EXPECT_EQ(ui->taskTargetWordProgress->text, "");
}

// The pulse adds 0.2 to each axis over 0.2 s, then takes it back linearly over another 0.2 s. The
// uneven scale shows that it is an addition: 1.5 becomes 1.7, where a factor of 1.2 would give
// 1.8.
TEST_F(LvlUITest, LetterPulseGrowsTheWordAndReturnsItToItsScale) {
    StartLevel(LvlType::WordTask);
    GameObject* display = ui->word.Get();
    ui->wordInitScale = {1.5f, 1, 0.5f};
    display->transform.SetLocalScale(ui->wordInitScale);
    ui->CorrectLetterEffect();
    scene.Frame(0.2f);
    ExpectNear(display->transform.GetLocalScale(), {1.7f, 1.2f, 0.7f}, "peak");
    scene.Frame(0.1f);
    ExpectNear(display->transform.GetLocalScale(), {1.6f, 1.1f, 0.6f}, "half way back, linear");
    scene.Frame(0.1f);
    ExpectNear(display->transform.GetLocalScale(), ui->wordInitScale, "back");
}

TEST_F(LvlUITest, SecondPulseDoesNotStopTheFirstAndBothEndAtTheWordsScale) {
    StartLevel(LvlType::WordTask);
    GameObject* display = ui->word.Get();
    const Vector3 rest = display->transform.GetLocalScale();
    ui->CorrectLetterEffect();
    // Shares ownership of the first sequence, because the second pulse replaces the HUD's own
    // handle and the test still has to ask whether the first one is running.
    std::shared_ptr<Sequence> first = ui->wordLvl;
    scene.Frame(0.1f);
    ui->CorrectLetterEffect();
    EXPECT_NE(ui->wordLvl, first);
    EXPECT_TRUE(first->IsActive()) << "the running pulse goes on";
    // Twelve steps of 0.05 s make 0.6 s, longer than the 0.4 s of a pulse. The bound in the loop
    // shows that overlapping pulses do not add up: the second aims at the resting scale plus 0.2,
    // even though it begins with the word already enlarged.
    for (int i = 0; i < 12; ++i) {
        scene.Frame(0.05f);
        EXPECT_LE(display->transform.GetLocalScale().x, rest.x + 0.2f + 1e-4f);
    }
    ExpectNear(display->transform.GetLocalScale(), rest, "rest");
}

TEST_F(LvlUITest, LevelStartStopsAPulseAndRestoresTheWord) {
    StartLevel(LvlType::WordTask);
    GameObject* display = ui->word.Get();
    const Vector3 rest = ui->wordInitScale;
    ui->CorrectLetterEffect();
    // 0.15 s lies inside the growing phase, so the restart catches the word clearly above its
    // resting scale.
    scene.Frame(0.15f);
    ASSERT_GT(display->transform.GetLocalScale().x, rest.x + 0.05f);
    StartLevel(LvlType::WordTask);
    ExpectNear(display->transform.GetLocalScale(), rest, "at the start");
    EXPECT_EQ(ui->wordLvl, nullptr);
    // One more step would move the scale again if the pulse were still running, even with its
    // handle gone.
    scene.Frame(0.1f);
    ExpectNear(display->transform.GetLocalScale(), rest, "after a frame");
}

TEST_F(LvlUITest, CreationKeepsTheWordsScaleAndSwitchesTheProgressBarOn) {
    GameObject* hud = scene.CreateGameObject("SecondHud");
    // Keeping the HUD inactive holds back the component's start-up until its references are
    // assigned. Activating it at the end then captures the scale of the word and switches the bar
    // on.
    hud->SetActive(false);
    auto* second = hud->AddComponent<LvlUI>();
    GameObject* display = scene.CreateGameObject("Word", hud);
    display->transform.SetLocalScale({2, 3, 1});
    GameObject* bar = scene.CreateGameObject("Bar", hud);
    bar->SetActive(false);
    second->word = display;
    second->ProgressBar = bar;
    hud->SetActive(true);
    ExpectNear(second->wordInitScale, {2, 3, 1}, "captured");
    EXPECT_TRUE(bar->activeSelf());
}

TEST_F(LvlUITest, CoinTextsFollowTheCounterOnlyWhileAsked) {
    GameObject* hud = ui->GetGameObject();
    ui->collectedCoinsText = Widget<Text>(hud, "Coins");
    ui->collectedCoinsTextEnough = Widget<Text>(hud, "Enough");
    ui->collectedCoinsText->text = "before";
    ui->currentResultCoinsValue = 42;
    // With the flag off, a frame must leave the text alone although the counter already holds 42.
    Run(1);
    EXPECT_EQ(ui->collectedCoinsText->text, "before");
    ui->renewResultCoinsValueText = true;
    Run(1);
    EXPECT_EQ(ui->collectedCoinsText->text, "+42");
    EXPECT_EQ(ui->collectedCoinsTextEnough->text, "42 is enough");
    // No call announces the new value; the frame update alone has to pick it up while the flag
    // stays on.
    ui->currentResultCoinsValue = 57;
    Run(1);
    EXPECT_EQ(ui->collectedCoinsText->text, "+57");
    EXPECT_EQ(ui->collectedCoinsTextEnough->text, "57 is enough");
}

}  // namespace
}  // namespace tf::presentation_test
