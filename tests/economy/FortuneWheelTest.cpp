// The fortune wheel: where a spin stops for every sector count, the exit locked exactly while it
// turns, the fixed-order spin of an item that is not on the wheel, and the entrance that every
// showing replays from the start.
#include <gtest/gtest.h>

#include "economy/FortuneWheel.h"
#include "economy/RandomItem.h"
#include "economy/RewardScreensKit.h"
#include "economy/StarBurst.h"
#include "economy/WheelDisc.h"
#include "economy/WidgetPlace.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tf::economy_test {
namespace {

class FortuneWheelTest : public RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        screen = Spawn(TheKit().fortune);
        wheel = screen->GetComponent<FortuneWheel>();
        ASSERT_NE(wheel, nullptr);
    }
    // Past the entrance (1.5 s).
    void Ready() { RunSeconds(1.6f); }
    float Angle() { return wheel->rbWheel->Orientation(); }
    Button* Spin() { return wheel->spinButton.Get(); }
    Button* Exit() { return wheel->exitButton.Get(); }

    GameObject* screen = nullptr;
    FortuneWheel* wheel = nullptr;
};

TEST_F(FortuneWheelTest, StopsInsideTheWonSectorAwayFromItsEdges) {
    struct Case {
        int sectors, target;
        float low, high;  // the stop angle, inclusive, from seg, margin and the offset range
    };
    const Case cases[] = {
        {8, 3, 141, 173},   // seg 45, margin 6: 135 + [6, 39)
        {8, 0, 6, 38},
        {8, 7, 321, 353},
        {7, 6, 313, 349},   // seg 51 (7 × 51 = 357), margin 7: 306 + [7, 44)
        {3, 1, 138, 221},   // seg 120, margin 18
        {12, 11, 334, 356}, // seg 30, margin 4
    };
    Ready();
    for (const Case& c : cases)
        for (int round = 0; round < 6; ++round) {
            RandomSeeds::SetFixedSeed(static_cast<uint64_t>(round * 31 + c.sectors));
            std::vector<const Template*> sectors(TheKit().items.begin(), TheKit().items.begin() + std::min(c.sectors, 8));
            sectors.resize(c.sectors, TheKit().items[0]);
            wheel->StartWheelRotation(c.target, sectors);
            EXPECT_EQ(wheel->segmentDegree, 360 / c.sectors);
            RunSeconds(wheel->SpinDuration() + 0.2f);
            ASSERT_FALSE(wheel->IsSpinning());
            const float a = Angle();
            EXPECT_GE(a, c.low - 1e-3f) << c.sectors << " sectors, target " << c.target;
            EXPECT_LE(a, c.high + 1e-3f) << c.sectors << " sectors, target " << c.target;
            // The turns are dropped at the stop, so the next spin runs from a − 360.
            EXPECT_NEAR(wheel->rbWheel->rotation, a - 360, 1e-3f);
        }
    RandomSeeds::ClearFixedSeed();
}

TEST_F(FortuneWheelTest, SpinTurnsForwardThroughBothPhases) {
    Ready();
    wheel->StartWheelRotation(2, TheKit().items);
    float last = wheel->rbWheel->rotation;
    float travelled = 0;
    for (int i = 0; i < static_cast<int>(wheel->SpinDuration() * 16) - 1; ++i) {
        Run(1);
        const float now = wheel->rbWheel->rotation;
        EXPECT_GE(now, last - 1e-3f) << "frame " << i;
        travelled += now - last;
        last = now;
    }
    // From 0 to 360 in the first phase, then on to 1440 + the sector.
    EXPECT_GT(travelled, 1440.0f);
}

TEST_F(FortuneWheelTest, ExitIsLockedExactlyWhileTheWheelTurns) {
    Ready();
    ASSERT_TRUE(Spin()->interactable);
    ASSERT_TRUE(Exit()->interactable);
    Spin()->Press();  // the random drop grants the item and starts the spin
    const float duration = wheel->SpinDuration();
    ASSERT_GT(duration, 1.0f);
    EXPECT_TRUE(wheel->IsSpinning());
    EXPECT_FALSE(Exit()->interactable);
    EXPECT_FALSE(Spin()->interactable);
    const float before = wheel->rbWheel->rotation;
    Spin()->Press();  // locked: no second spin, no second draw
    RunSeconds(duration - 0.25f);
    EXPECT_FALSE(Exit()->interactable) << "just before the stop";
    EXPECT_FALSE(Spin()->interactable);
    EXPECT_NE(wheel->rbWheel->rotation, before);
    RunSeconds(0.5f);
    EXPECT_TRUE(Exit()->interactable) << "after the stop";
    EXPECT_TRUE(Spin()->interactable);
    EXPECT_TRUE(wheel->congratulationsEffect->IsPlaying());
}

TEST_F(FortuneWheelTest, TheItemGrantedIsTheOneUnderThePointer) {
    Ready();
    RandomItem* drop = wheel->randomItem.Get();
    ASSERT_NE(drop, nullptr);
    for (int round = 0; round < 4; ++round) {
        Spin()->Press();
        RunSeconds(wheel->SpinDuration() + 0.2f);
        const int sector = static_cast<int>(Angle()) / wheel->segmentDegree;
        ASSERT_LT(sector, 8);
        EXPECT_EQ(drop->lastDroppedItem, TheKit().items[sector]);
        EXPECT_TRUE(Owns(sector));
        EXPECT_NE(wheel->resultText->text.find("Thing " + std::to_string(sector)), std::string::npos)
            << wheel->resultText->text;
    }
}

TEST_F(FortuneWheelTest, FixedOrderSpinForAnItemOffTheWheelStopsInSectorZero) {
    Ready();
    wheel->objectsOneByOne = TheKit().items;
    wheel->StartWheelRotationRails(TheKit().stranger);
    RunSeconds(wheel->SpinDuration() + 0.2f);
    EXPECT_LT(Angle(), 45.0f);
    wheel->StartWheelRotationRails(TheKit().items[5]);
    RunSeconds(wheel->SpinDuration() + 0.2f);
    EXPECT_GE(Angle(), 225.0f);
    EXPECT_LT(Angle(), 270.0f);
}

TEST_F(FortuneWheelTest, EntranceGrowsTheWheelThenHandsOverPointerAndButton) {
    RectTransform* group = wheel->allFortuneWheel.Get();
    GameObject* pointer = wheel->topSpinner->GetGameObject();
    EXPECT_NEAR(group->GetTransform().GetLocalScale().x, 0, 1e-4f);
    EXPECT_FALSE(Spin()->interactable);
    EXPECT_EQ(pointer->GetParent(), group->GetGameObject());
    RunSeconds(1.0f);
    EXPECT_NEAR(group->GetTransform().GetLocalScale().x, 1.1f, 1e-3f);
    const Vector2 stop = pointer->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_NEAR(stop.x, 0, 1e-3f);
    EXPECT_NEAR(stop.y, 278, 1e-3f);
    EXPECT_FALSE(Spin()->interactable);
    RunSeconds(0.6f);
    EXPECT_NEAR(group->GetTransform().GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(Spin()->interactable);
    EXPECT_TRUE(wheel->wheelRoundsAppearence->IsPlaying());
    // Handed to the screen without a jump: the pointer stays where the rim put it.
    EXPECT_EQ(pointer->GetParent(), screen);
    EXPECT_EQ(Spin()->GetGameObject()->GetParent(), screen);
    Vector2 shown = CanvasPivotOf(pointer);
    group->GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // the group no longer carries it
    EXPECT_NEAR(CanvasPivotOf(pointer).x, shown.x, 1e-2f);
    EXPECT_NEAR(CanvasPivotOf(pointer).y, shown.y, 1e-2f);
}

TEST_F(FortuneWheelTest, ShowingAgainMidSpinResetsAndReplaysTheEntrance) {
    Ready();
    Spin()->Press();
    RunSeconds(1.0f);
    ASSERT_TRUE(wheel->IsSpinning());
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_NEAR(wheel->allFortuneWheel->GetTransform().GetLocalScale().x, 0, 1e-4f);
    EXPECT_FALSE(Spin()->interactable);
    // The unlock that the hidden screen dropped must not leave the player shut in.
    EXPECT_TRUE(Exit()->interactable);
    EXPECT_EQ(wheel->topSpinner->GetGameObject()->GetParent(), wheel->allFortuneWheel->GetGameObject());
    const float held = wheel->rbWheel->rotation;
    RunSeconds(1.6f);
    EXPECT_EQ(wheel->rbWheel->rotation, held);
    EXPECT_TRUE(Spin()->interactable);
}

TEST_F(FortuneWheelTest, SectorIconsOrbitWithTheDisc) {
    Ready();
    WheelDisc* disc = wheel->rbWheel.Get();
    ASSERT_EQ(disc->SectorCount(), 8);
    // At angle θ the point of the disc under the pointer (straight up) is θ: sector k's centre
    // comes to the top when θ = (k + ½)·45.
    disc->rotation = 3.5f * 45;
    disc->Layout();
    const Vector2 p = disc->sectorIcons[3]->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_NEAR(p.x, 0, 1e-2f);
    EXPECT_NEAR(p.y, disc->iconRadius, 1e-2f);
    // Sector icons show their item's picture.
    Image* icon = disc->sectorIcons[3]->GetGameObject()->GetChild(0)->GetComponent<Image>();
    EXPECT_EQ(icon->sprite, TheKit().assets.FindSprite("icon-TestItem3"));
}

}  // namespace
}  // namespace tf::economy_test
