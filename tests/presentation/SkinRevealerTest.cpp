// The skin panel: reveal steps that count up and grow the bar, the full reveal at 100 % and the
// move on to the following skin, the cap of the bar when a step overshoots, which hat the player
// wears, which pictures the panel shows, and when no skin is left to reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/StorageManager.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PresentationKit.h"
#include "presentation/SkinRevealer.h"

namespace tf::presentation_test {
namespace {

constexpr float kFrame = 1.0f / 16;  // exact in binary: 16 frames make one second
constexpr float kMinHeight = 20;
constexpr float kMaxHeight = 420;
constexpr float kWidth = 300;

class SkinRevealerTest : public ::testing::Test {
protected:
    static constexpr int kMaxSkins = 4;

    void SetUp() override {
        TheKit();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        storage = scene.CreateGameObject("Services")->AddComponent<StorageManager>();
        player = scene.CreateGameObject("Player");
    }
    void TearDown() override { Prefs::DeleteAll(); }

    // A panel of `count` skins (ids equal to positions) with every widget, built switched off so
    // that it wakes with its fields set, as a loaded template does.
    SkinRevealer* Panel(int count) {
        GameObject* panel = scene.CreateGameObject("SkinPanel");
        panel->SetActive(false);
        SkinRevealer* s = panel->AddComponent<SkinRevealer>();
        for (int i = 0; i < count; ++i) {
            hats.push_back(scene.CreateGameObject("Hat" + std::to_string(i), player));
            Skin skin;
            skin.id = i;
            skin.hatOnPlayer = hats.back();
            skin.image = &pictures[i];
            skin.whiteImage = &silhouettes[i];
            s->Skins.push_back(skin);
        }
        s->PercentText = scene.CreateGameObject("PercentText", panel)->AddComponent<Text>();
        grey = scene.CreateGameObject("GreyRect", panel)->AddComponent<RectTransform>();
        grey->sizeDelta = {kWidth, 77};
        s->GreyRect = grey;
        s->SkinImage = scene.CreateGameObject("SkinImage", panel)->AddComponent<Image>();
        s->WhiteSkinImage = scene.CreateGameObject("WhiteSkinImage", panel)->AddComponent<Image>();
        s->BackgroundWhiteSkinImage = scene.CreateGameObject("Backing", panel)->AddComponent<Image>();
        s->minHeight = kMinHeight;
        s->maxHeight = kMaxHeight;
        panel->SetActive(true);
        return s;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // One win: a reveal step and the second it animates for, plus a frame for the text.
    void Win(SkinRevealer* s, int percent) {
        s->RevealSkinPercent(percent);
        Run(18);
    }
    bool Shown(const Component* c) const { return c->GetGameObject()->activeSelf(); }
    static void ExpectNearScale(const GameObject* o, float scale) {
        EXPECT_NEAR(o->transform.GetLocalScale().x, scale, 1e-4f) << o->name;
        EXPECT_NEAR(o->transform.GetLocalScale().y, scale, 1e-4f) << o->name;
    }
    std::vector<bool> WornHats() const {
        std::vector<bool> worn;
        for (GameObject* h : hats) worn.push_back(h->activeSelf());
        return worn;
    }

    Scene scene;
    StorageManager* storage = nullptr;
    GameObject* player = nullptr;
    std::vector<GameObject*> hats;
    RectTransform* grey = nullptr;
    std::array<Sprite, kMaxSkins> pictures;
    std::array<Sprite, kMaxSkins> silhouettes;
};

// 25 % a level: three partial steps, the full reveal of skin 1 on the fourth win, and the fifth
// win starting skin 2 from an empty bar.
TEST_F(SkinRevealerTest, QuarterStepsRevealTheNextSkinOnTheFourthWinAndStartTheFollowingOne) {
    SkinRevealer* s = Panel(4);
    struct Step {
        const char* text;
        int storedPercent, storedIndex;
        float barHeight;
        bool textShown, pictureShown, barShown;
        int silhouette;  // whose white picture the panel shows
    };
    const float span = kMaxHeight - kMinHeight;
    const Step steps[] = {
        {"25%", 25, 0, kMinHeight + 0.25f * span, true, false, true, 1},
        {"50%", 50, 0, kMinHeight + 0.50f * span, true, false, true, 1},
        {"75%", 75, 0, kMinHeight + 0.75f * span, true, false, true, 1},
        {"100%", 0, 1, kMaxHeight, false, true, false, 1},
        {"25%", 25, 1, kMinHeight + 0.25f * span, true, false, true, 2},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("win " + std::to_string(i + 1));
        Win(s, 25);
        const Step& e = steps[i];
        EXPECT_EQ(s->PercentText->text, e.text);
        EXPECT_EQ(storage->SkinPercent(), e.storedPercent);
        EXPECT_EQ(storage->SkinIndex(), e.storedIndex);
        EXPECT_EQ(s->CurrentSkinIndex, e.storedIndex);
        EXPECT_FLOAT_EQ(grey->sizeDelta.y, e.barHeight);
        EXPECT_FLOAT_EQ(grey->sizeDelta.x, kWidth);
        EXPECT_EQ(Shown(s->PercentText.Get()), e.textShown);
        EXPECT_EQ(Shown(s->SkinImage.Get()), e.pictureShown);
        EXPECT_EQ(Shown(grey), e.barShown);
        EXPECT_EQ(s->WhiteSkinImage->sprite, &silhouettes[e.silhouette]);
        EXPECT_EQ(s->BackgroundWhiteSkinImage->sprite, &silhouettes[e.silhouette]);
    }
    // The revealed skin is the one in colour.
    EXPECT_EQ(s->SkinImage->sprite, &pictures[1]);
}

// A new skin's step starts its bar from nothing, and each step counts its text up from 0.
TEST_F(SkinRevealerTest, EachStepCountsTheTextUpFromZeroAndANewSkinStartsFromAnEmptyBar) {
    SkinRevealer* s = Panel(3);
    Win(s, 25);
    s->RevealSkinPercent(25);
    EXPECT_EQ(s->tempPercent, 0);
    EXPECT_FLOAT_EQ(grey->sizeDelta.y, kMinHeight + 0.25f * (kMaxHeight - kMinHeight));  // not reset mid-skin
    std::vector<int> shown;
    for (int i = 0; i < 17; ++i) {
        scene.Frame(kFrame);
        shown.push_back(std::stoi(s->PercentText->text));
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), 25);  // started from 0, not from the previous total
    EXPECT_EQ(shown.back(), 50);

    // Storage says a fresh skin: the bar drops to zero height at once.
    storage->SkinPercent(0);
    s->RevealSkinPercent(10);
    EXPECT_FLOAT_EQ(grey->sizeDelta.y, 0);
    EXPECT_EQ(storage->SkinPercent(), 10);  // stored at once, before any animation
}

// 30 % a level: the fourth win reaches 120 %. The text shows 120 %, the bar never passes its
// full height, the full reveal follows and the excess is dropped.
TEST_F(SkinRevealerTest, AnOvershootingStepShowsItsTotalCapsTheBarAndDropsTheExcess) {
    SkinRevealer* s = Panel(3);
    for (int i = 0; i < 3; ++i) Win(s, 30);
    ASSERT_EQ(storage->SkinPercent(), 90);
    s->RevealSkinPercent(30);
    int highestText = 0;
    float highestBar = 0;
    for (int i = 0; i < 18; ++i) {
        scene.Frame(kFrame);
        highestText = std::max(highestText, s->tempPercent);
        highestBar = std::max(highestBar, grey->sizeDelta.y);
    }
    EXPECT_EQ(highestText, 120);
    EXPECT_EQ(s->PercentText->text, "120%");
    EXPECT_FLOAT_EQ(highestBar, kMaxHeight);
    EXPECT_EQ(storage->SkinIndex(), 1);
    EXPECT_EQ(storage->SkinPercent(), 0);
    EXPECT_EQ(s->SkinPercent, 0);
    EXPECT_FALSE(Shown(s->PercentText.Get()));
    // The next win starts the following skin at 30 %, not at 50 %.
    Win(s, 30);
    EXPECT_EQ(storage->SkinPercent(), 30);
    EXPECT_EQ(storage->SkinIndex(), 1);
}

// A reveal reads the stored percentage at its start, whatever the panel held before.
TEST_F(SkinRevealerTest, AStepAddsToTheStoredPercentage) {
    SkinRevealer* s = Panel(3);
    Win(s, 25);
    storage->SkinPercent(60);
    Win(s, 25);
    EXPECT_EQ(storage->SkinPercent(), 85);
    EXPECT_EQ(s->PercentText->text, "85%");
}

// Revealing a skin does not put it on; only a claim, applied by SetCurrentHat, changes the hat.
TEST_F(SkinRevealerTest, AFullRevealKeepsTheWornHatAndAClaimChangesIt) {
    SkinRevealer* s = Panel(3);
    EXPECT_EQ(WornHats(), (std::vector<bool>{true, false, false}));
    Win(s, 60);
    Win(s, 60);
    ASSERT_EQ(storage->SkinIndex(), 1);
    EXPECT_EQ(WornHats(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(storage->ClaimedSkinIndex(), 0);

    storage->ClaimedSkinIndex(1);
    s->SetCurrentHat();
    EXPECT_EQ(WornHats(), (std::vector<bool>{false, true, false}));
}

// SetCurrentHat's pictures by stored index: at index 0 the silhouette is the first skin to win.
TEST_F(SkinRevealerTest, SetCurrentHatShowsThePicturesOfTheStoredIndex) {
    struct Case {
        int storedIndex, silhouette, picture;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 2, 2}}) {
        SCOPED_TRACE("stored index " + std::to_string(c.storedIndex));
        storage->SkinIndex(c.storedIndex);
        SkinRevealer* s = Panel(3);  // the panel applies the stored state when it is created
        EXPECT_EQ(s->CurrentSkinIndex, c.storedIndex);
        EXPECT_EQ(s->WhiteSkinImage->sprite, &silhouettes[c.silhouette]);
        EXPECT_EQ(s->BackgroundWhiteSkinImage->sprite, &silhouettes[c.silhouette]);
        EXPECT_EQ(s->SkinImage->sprite, &pictures[c.picture]);
        hats.clear();
    }
}

TEST_F(SkinRevealerTest, NoSkinIsAvailableOnceTheLastHasBeenRevealed) {
    SkinRevealer* s = Panel(3);
    for (const auto& [index, available] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}}) {
        storage->SkinIndex(index);
        EXPECT_EQ(s->CheckIfAvailable(), available) << "stored index " << index;
    }
    // Reached by play: two full reveals of three skins.
    storage->SkinIndex(0);
    Win(s, 100);
    EXPECT_TRUE(s->CheckIfAvailable());
    Win(s, 100);
    EXPECT_FALSE(s->CheckIfAvailable());
    // After the last skin the silhouettes are left as they were.
    EXPECT_EQ(s->WhiteSkinImage->sprite, &silhouettes[2]);
    EXPECT_EQ(s->SkinImage->sprite, &pictures[2]);
}

// A panel without its widgets still keeps the books.
// The full reveal's moment: the coloured hat, its glow and the caption pop in from nothing, and
// stay until the following skin's first step; a partial step shows none of it.
TEST_F(SkinRevealerTest, AFullRevealPopsTheHatInOverAGlowUntilTheNextSkinStarts) {
    SkinRevealer* s = Panel(3);
    GameObject* glow = scene.CreateGameObject("RevealGlow", s->GetGameObject());
    GameObject* caption = scene.CreateGameObject("RevealCaption", s->GetGameObject());
    s->RevealGlow = glow;
    s->RevealCaption = caption;
    s->revealPopTime = 0.5f;
    s->Awake();  // the moment's widgets start hidden, as the panel wakes them
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(caption->activeSelf());
    GameObject* picture = s->SkinImage->GetGameObject();

    Win(s, 50);
    EXPECT_FALSE(glow->activeSelf()) << "a partial step";
    EXPECT_FALSE(caption->activeSelf());

    s->RevealSkinPercent(50);
    Run(17);  // the bar's second, and the frame in which it completes the reveal
    ASSERT_EQ(storage->SkinIndex(), 1);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(caption->activeSelf());
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_LT(picture->transform.GetLocalScale().x, 0.5f) << "the hat pops in from nothing";
    EXPECT_LT(glow->transform.GetLocalScale().x, 0.5f);
    Run(4);  // a quarter of a second: an overshooting ease has passed half-size by now
    EXPECT_GT(picture->transform.GetLocalScale().x, 0.5f);
    EXPECT_LT(caption->transform.GetLocalScale().x, picture->transform.GetLocalScale().x) << "the caption follows";
    Run(16);
    for (GameObject* o : {picture, glow, caption}) ExpectNearScale(o, 1);

    Win(s, 50);
    EXPECT_FALSE(glow->activeSelf()) << "the following skin's first step";
    EXPECT_FALSE(caption->activeSelf());
    EXPECT_FALSE(picture->activeSelf());
    ExpectNearScale(picture, 1);
}

TEST_F(SkinRevealerTest, APanelWithoutWidgetsStillCompletesTheReveal) {
    GameObject* panel = scene.CreateGameObject("Bare");
    panel->SetActive(false);
    SkinRevealer* s = panel->AddComponent<SkinRevealer>();
    s->Skins.resize(2);
    s->Skins[1].id = 1;
    panel->SetActive(true);
    s->RevealSkinPercent(100);
    Run(18);
    EXPECT_EQ(storage->SkinIndex(), 1);
    EXPECT_EQ(storage->SkinPercent(), 0);
    EXPECT_FALSE(s->CheckIfAvailable());
}

}  // namespace
}  // namespace tf::presentation_test
