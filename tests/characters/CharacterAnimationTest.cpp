// The animation drivers: the player's run/stand from the finger, gated by the first start and by
// the automatic walk; rebinding on later level starts; the computer runners' parameters.
#include "CharacterKit.h"

namespace tf::characters_test {
namespace {

constexpr Vector2 kPress{270, 480};

class PlayerAnimationTest : public CharacterTest {
protected:
    void SetUp() override {
        // Before the first frame: the driver's service lookup would otherwise make its own.
        first = MakeFirstStart(false);
        MakeFloor();
        MakeCamera();
        MakeRunner();
        animation = player->GetGameObject()->GetComponent<PlayerAnimation>();
        ASSERT_NE(animation, nullptr);
        Steps(3);
    }
    // Press, then drag away so the controller marks the runner as running.
    void PressAndDrag() {
        Down(kPress);
        Steps(1);
        Move(kPress + Vector2(60, 0));
        Steps(2);
    }
    PlayerAnimation* animation = nullptr;
    FirstStartManager* first = nullptr;
};

TEST_F(PlayerAnimationTest, FingerDrivesRunAndStandOnlyWhenPlayHasStartedAndTheDriverIsOn) {
    struct Case {
        const char* name;
        bool firstStart;
        bool enabled;
        bool runsWhileDragging;
    };
    const Case cases[] = {
        {"playing", false, true, true},
        {"before the first touch", true, true, false},
        {"during the automatic walk", false, false, false},
    };
    for (const auto& c : cases) {
        FreshScene();
        SetUp();
        first->isItFirstStart = c.firstStart;
        animation->isPlayerAnimationEnabled = c.enabled;
        // A stale "running" must survive a release while the driver is gated.
        animation->PlayerMotionState(!c.runsWhileDragging && !c.enabled);
        const bool before = animator->GetBool("Run/Stay");

        Down(kPress);
        Steps(1);
        EXPECT_EQ(animator->GetBool("Run/Stay"), before) << c.name << ": a press alone does not run";
        Move(kPress + Vector2(60, 0));
        Steps(2);
        ASSERT_TRUE(player->isPlayerRun) << c.name;
        EXPECT_EQ(animator->GetBool("Run/Stay"), c.runsWhileDragging ? true : before) << c.name;
        // Holding still after the drag keeps it running.
        Move(kPress);
        Steps(3);
        EXPECT_EQ(animator->GetBool("Run/Stay"), c.runsWhileDragging ? true : before) << c.name;
        Up(kPress);
        Steps(1);
        EXPECT_EQ(animator->GetBool("Run/Stay"), c.runsWhileDragging ? false : before) << c.name;
    }
}

TEST_F(PlayerAnimationTest, FallAndDanceFireTheirTriggersWithoutClearingRun) {
    PressAndDrag();
    ASSERT_EQ(animator->CurrentState(), "Run");
    animation->Fall();
    EXPECT_TRUE(animator->GetBool("Run/Stay")) << "a fall leaves the run flag to the state machine";
    Steps(1);
    EXPECT_EQ(animator->CurrentState(), "Fall");
    animation->Dance();
    Steps(1);
    EXPECT_EQ(animator->CurrentState(), "Dance");
}

TEST_F(PlayerAnimationTest, FirstResetKeepsTheStateMachineLaterOnesRebindIt) {
    PressAndDrag();
    ASSERT_EQ(animator->CurrentState(), "Run");
    const int rebinds = animator->RebindCount();

    animation->isPlayerAnimationEnabled = false;
    animation->ResetAnimator();
    EXPECT_TRUE(animation->isPlayerAnimationEnabled);
    EXPECT_FALSE(animation->isItFirstStart);
    EXPECT_EQ(animator->RebindCount(), rebinds);
    EXPECT_EQ(animator->CurrentState(), "Run") << "the first reset leaves the state machine alone";
    EXPECT_TRUE(animator->GetBool("Run/Stay"));

    for (int level = 2; level <= 3; ++level) {
        animation->PlayerMotionState(true);
        animation->Dance();
        animator->Evaluate(0);
        ASSERT_EQ(animator->CurrentState(), "Dance");
        animation->isPlayerAnimationEnabled = false;
        animation->ResetAnimator();
        EXPECT_TRUE(animation->isPlayerAnimationEnabled) << "level " << level;
        EXPECT_EQ(animator->RebindCount(), rebinds + level - 1) << "level " << level;
        EXPECT_EQ(animator->CurrentState(), "Stand") << "level " << level;
        EXPECT_FALSE(animator->GetBool("Run/Stay")) << "level " << level;
    }
}

TEST_F(PlayerAnimationTest, DriverWithoutAStateMachineDoesNothing) {
    animation->playerAnimator = nullptr;
    animation->ResetAnimator();
    animation->ResetAnimator();
    animation->Fall();
    animation->Dance();
    PressAndDrag();
    Up(kPress);
    Steps(1);
    EXPECT_EQ(animator->CurrentState(), "Stand");
    EXPECT_FALSE(animator->GetBool("Run/Stay"));
}

TEST_F(CharacterTest, EnemyDriverSetsTheSameParameters) {
    const Template* enemy = kit.assets.AddTemplate("TestEnemy", json::parse(R"({
        "name": "Enemy",
        "components": [{"type": "EnemyAnimation", "enemyAnimator": "@Mesh"}],
        "children": [{"name": "Mesh", "components": [
            {"type": "Animator", "states": ["Stand", "Run", "Fall", "Dance"], "defaultState": "Stand",
             "parameters": [{"name": "Run/Stay"}, {"name": "Fall", "trigger": true}, {"name": "Dance", "trigger": true}],
             "transitions": [
                {"from": "Stand", "to": "Run", "parameter": "Run/Stay", "value": true},
                {"from": "Run", "to": "Stand", "parameter": "Run/Stay", "value": false},
                {"from": "*", "to": "Fall", "parameter": "Fall"},
                {"from": "*", "to": "Dance", "parameter": "Dance"}]}]}]})"));
    GameObject* root = Instantiate(*scene, *enemy);
    ASSERT_NE(root, nullptr);
    EnemyAnimation* driver = root->GetComponent<EnemyAnimation>();
    Animator* a = root->FindChild("Mesh")->GetComponent<Animator>();

    driver->EnemyMotionState(true);
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Run");
    driver->EnemyMotionState(false);
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Stand");
    driver->Fall();
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Fall");
    driver->Dance();
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Dance");

    driver->enemyAnimator = nullptr;
    driver->EnemyMotionState(true);
    driver->Fall();
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Dance");
    EXPECT_FALSE(a->GetBool("Run/Stay"));
}

}  // namespace
}  // namespace tf::characters_test
