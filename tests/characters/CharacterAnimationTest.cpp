// The animation drivers: the player's run/stand from the finger, gated by the first start and by
// the automatic walk; rebinding on later level starts; the computer runners' parameters; the
// body's pose in each animation state, written onto the runner's mesh once a frame.
#include "CharacterKit.h"

#include <cmath>

#include "characters/CharacterAnimation.h"
#include "platform/render/Renderers.h"

#include "core/FirstStartManager.h"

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

// Where the pose carries a point of the body: the feet (origin) and the top of the head.
Vector3 Moved(const Matrix4& pose, const Vector3& p) { return Vector3(pose * Vector4(p, 1)); }

TEST(CharacterPoseTest, EachStateMovesTheBodyItsOwnWay) {
    const Vector3 head(0, 1, 0);
    struct Case {
        const char* state;
        float time;
        Vector3 feet;  // where the origin goes
        Vector3 top;   // where the head goes
    };
    const float lean = 0.18f, tip = 1.1f, turn = 5.0f * 0.3f;
    const Case cases[] = {
        // Mid-stride (sin(14 t) = ±1): the body is up by the bob and leans forward (+Z).
        {"Run", 3.14159265f / 28, {0, 0.06f, 0}, {0, 0.06f + std::cos(lean), std::sin(lean)}},
        // At the start of a stride it touches the ground.
        {"Run", 0, {0, 0, 0}, {0, std::cos(lean), std::sin(lean)}},
        // A fall tips it backwards (−Z), as far as 1.1 radians and no further.
        {"Fall", 0.1f, {0, 0, 0}, {0, std::cos(0.3f), -std::sin(0.3f)}},
        {"Fall", 5, {0, 0, 0}, {0, std::cos(tip), -std::sin(tip)}},
        // The dance hops and turns about the vertical: the head stays above the feet.
        {"Dance", 0.3f, {0, 0.18f * std::fabs(std::sin(2.1f)), 0}, {0, 0.18f * std::fabs(std::sin(2.1f)) + 1, 0}},
        // Standing breathes: only the height changes.
        {"Stand", 0.5f, {0, 0, 0}, {0, 1 + 0.02f * std::sin(1.5f), 0}},
        // Any state the mapping does not know stands.
        {"Idle", 0.5f, {0, 0, 0}, {0, 1 + 0.02f * std::sin(1.5f), 0}},
    };
    for (const Case& c : cases) {
        const Matrix4 pose = CharacterAnimation::PoseOf(c.state, c.time);
        const std::string what = std::string(c.state) + " at " + std::to_string(c.time);
        ExpectNear(Moved(pose, {0, 0, 0}), c.feet, 1e-5f, what + ": feet");
        ExpectNear(Moved(pose, head), c.top, 1e-5f, what + ": head");
    }
    // The dance's turn shows on a point off the axis: one in front is carried round by 5 rad/s.
    const Vector3 front = Moved(CharacterAnimation::PoseOf("Dance", 0.3f), {0, 0, 1});
    EXPECT_NEAR(front.x, std::sin(turn), 1e-5f);
    EXPECT_NEAR(front.z, std::cos(turn), 1e-5f);
}

TEST_F(PlayerAnimationTest, TheRunnersMeshCarriesThePoseOfItsStateAfterEachFrame) {
    MeshRenderer* mesh = animator->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    auto expectPose = [&](const std::string& what) {
        const Matrix4 expected = CharacterAnimation::PoseOf(animator->CurrentState(), animator->TimeInState());
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                ASSERT_NEAR(mesh->pose[col][row], expected[col][row], 1e-6f) << what;
    };
    Steps(2);
    ASSERT_EQ(animator->CurrentState(), "Stand");
    expectPose("standing");
    PressAndDrag();
    ASSERT_EQ(animator->CurrentState(), "Run");
    expectPose("running");
    Steps(5);
    expectPose("running on");
    animation->Dance();
    Steps(3);
    ASSERT_EQ(animator->CurrentState(), "Dance");
    expectPose("dancing");

    // A switched-off driver poses nothing: the mesh keeps its last pose.
    animation->GetGameObject()->SetActive(false);
    const Matrix4 last = mesh->pose;
    mesh->pose = Matrix4(1.0f);
    Frames(3);
    EXPECT_EQ(mesh->pose, Matrix4(1.0f));
    animation->GetGameObject()->SetActive(true);
    Steps(1);
    expectPose("on again");
    EXPECT_NE(mesh->pose, last) << "the dance has moved on while it was off";
}

TEST_F(CharacterTest, EnemyRunnersArePosedAndADestroyedOneLeavesTheList) {
    int made = 0;
    auto make = [&] {
        nlohmann::json node = json::parse(R"({"name": "Enemy",
            "components": [{"type": "EnemyAnimation", "enemyAnimator": "@Mesh"}],
            "children": [{"name": "Mesh"}]})");
        const Template* t = kit.assets.AddTemplate("TestPosedEnemy" + std::to_string(++made),
                                                   tf::testing::WithRunnerMesh(node));
        return Instantiate(*scene, *t);
    };
    GameObject* a = make();
    GameObject* b = make();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CharacterAnimation& poses = scene->System<CharacterAnimation>();
    EXPECT_EQ(poses.DrivenCount(), 2u);
    a->GetComponent<EnemyAnimation>()->Fall();
    Frames(10);
    MeshRenderer* fallen = a->FindChild("Mesh")->GetComponent<MeshRenderer>();
    Animator* fallenAnimator = a->FindChild("Mesh")->GetComponent<Animator>();
    ASSERT_EQ(fallenAnimator->CurrentState(), "Fall");
    EXPECT_EQ(fallen->pose, CharacterAnimation::PoseOf("Fall", fallenAnimator->TimeInState()));
    EXPECT_NE(b->FindChild("Mesh")->GetComponent<MeshRenderer>()->pose, fallen->pose);

    scene->DestroyImmediate(a);
    EXPECT_EQ(poses.DrivenCount(), 1u);
    Frames(2);  // a destroyed runner's field is never read again (ASan would see it)
}

}  // namespace
}  // namespace tf::characters_test
