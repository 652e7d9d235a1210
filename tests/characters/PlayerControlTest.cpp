// The player's runner: the push and turn from one finger, release, fall detection, switching the
// controls off, the walk to the final tile, the turn to the camera, the trail and material swap,
// the reset for a new level and the tile found under the runner.
#include <cmath>

#include "CharacterKit.h"
#include "arena/Platform.h"
#include "core/LevelPrefab.h"

namespace tf::characters_test {
namespace {

// Records the body's velocity and facing inside each physics step, after the controller's push
// and before the simulation moves anything: it is created after the runner, so it runs after it.
class StepProbe : public Component {
public:
    Ref<Rigidbody> body;
    std::vector<Vector3> velocities;
    std::vector<Vector3> forwards;
    void FixedUpdate() override {
        if (!body) return;
        velocities.push_back(body->GetVelocity());
        forwards.push_back(body->GetTransform().Forward());
    }
    Vector3 LastVelocity() const { return velocities.empty() ? Vector3(NAN) : velocities.back(); }
    Vector3 LastForward() const { return forwards.empty() ? Vector3(NAN) : forwards.back(); }
};

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

constexpr Vector2 kPress{270, 480};

class PlayerControlTest : public CharacterTest {
protected:
    // Floor, camera, a runner standing still on the floor and a probe of its physics steps.
    void SetUpRunner(float speedMotion = 150) {
        kit.config->InputSystem.speedMotion = speedMotion;
        MakeFloor();
        cameraControl = MakeCamera();
        MakeRunner();
        probe = scene->CreateGameObject("Probe")->AddComponent<StepProbe>();
        probe->body = Ref<Rigidbody>(body);
        Steps(5);
    }

    // The push a held, moved finger gives in one physics step.
    float PushSpeed() const { return player->speedMotion * kStep; }

    CameraControl* cameraControl = nullptr;
    StepProbe* probe = nullptr;
};

TEST_F(PlayerControlTest, PressWithoutMovingZeroesTheDriftButNeitherPushesNorTurns) {
    SetUpRunner();
    const Vector3 start = body->GetTransform().GetPosition();
    const Quaternion facing = BodyRotation();
    body->SetVelocity({2, 0, 1});
    Down(kPress);
    Steps(1);
    EXPECT_EQ(player->pressPos, kPress);
    ExpectNear(Horizontal(probe->LastVelocity()), Vectors::Zero, 1e-6f, "drift zeroed in the press step");
    Steps(20);
    EXPECT_FALSE(player->isPlayerRun);
    ExpectNear(Horizontal(probe->LastVelocity()), Vectors::Zero, 1e-6f, "no push while the finger rests");
    ExpectSameRotation(BodyRotation(), facing, 1e-6f, "no turn while the pointer is on its press point");
    ExpectNear(Horizontal(body->GetTransform().GetPosition() - start), Vectors::Zero, 1e-3f);
}

TEST_F(PlayerControlTest, MovedFingerPushesAlongTheFacingAndKeepsPushingBackOnThePressPoint) {
    SetUpRunner(150);
    ASSERT_FLOAT_EQ(player->speedMotion, 150);  // loaded from the configuration
    Down(kPress);
    Steps(1);
    // Right of the press point: the runner is pushed along its facing and turns towards world +X.
    Move(kPress + Vector2(54, 0));
    Steps(1);
    EXPECT_TRUE(player->isPlayerRun);
    ExpectNear(Horizontal(probe->LastVelocity()), probe->LastForward() * PushSpeed(), 1e-4f, "first push");
    Steps(60);
    ExpectNear(body->GetTransform().Forward(), Vectors::Right, 0.02f, "turned to the drag");
    ExpectNear(Horizontal(probe->LastVelocity()), probe->LastForward() * PushSpeed(), 1e-4f, "pushing on");

    // Back exactly onto the press point: the push goes on, the turn waits.
    Move(kPress);
    Steps(1);
    const Quaternion facing = BodyRotation();
    Steps(10);
    EXPECT_TRUE(player->isPlayerRun);
    ExpectNear(Horizontal(probe->LastVelocity()), probe->LastForward() * PushSpeed(), 1e-4f, "push back on the point");
    EXPECT_NEAR(glm::length(Horizontal(probe->LastVelocity())), PushSpeed(), 1e-4f);
    ExpectSameRotation(BodyRotation(), facing, 1e-6f, "no turn on the press point");

    // Moving up the screen turns it towards world +Z.
    Move(kPress + Vector2(0, 96));
    Steps(90);
    ExpectNear(body->GetTransform().Forward(), Vectors::Forward, 0.02f, "turned up the screen");
    EXPECT_NEAR(ToEuler(BodyRotation()).x, 0, 1e-3f) << "the body stays upright";
}

TEST_F(PlayerControlTest, ReleaseStopsTheBodyAtOnceVerticalIncluded) {
    // In the air, so the body has a vertical velocity of its own when the finger lifts.
    kit.config->InputSystem.speedMotion = 150;
    MakeCamera();
    MakeRunner({0, 20, 0});
    probe = scene->CreateGameObject("Probe")->AddComponent<StepProbe>();
    probe->body = Ref<Rigidbody>(body);
    Down(kPress);
    Steps(1);
    Move(kPress + Vector2(40, 40));
    Steps(4);
    ASSERT_TRUE(player->isPlayerRun);
    ASSERT_LT(probe->LastVelocity().y, -0.3f);
    ASSERT_FALSE(player->isFalling);
    Up(kPress + Vector2(40, 40));
    Steps(1);
    EXPECT_FALSE(player->isPlayerRun);
    EXPECT_EQ(player->pressPos, kPress + Vector2(40, 40));
    ExpectNear(probe->LastVelocity(), Vectors::Zero, 0, "stopped in the release step");
    Steps(1);
    ExpectNear(Horizontal(probe->LastVelocity()), Vectors::Zero, 1e-6f, "no push after the release");
}

// At 60 frames a second and a 0.02 s physics step, one frame in six runs no step. Each case moves
// the finger's edge one frame later, so across the six one of them falls on such a frame; the
// result must be the same whichever frame it is.
constexpr int kFramesPerStepCycle = 6;

TEST_F(PlayerControlTest, ReleaseStopsTheRunnerAtOnceEvenInAFrameWithoutAPhysicsStep) {
    int releasesWithoutStep = 0;
    for (int phase = 0; phase < kFramesPerStepCycle; ++phase) {
        SCOPED_TRACE(::testing::Message() << "release " << phase << " frames later");
        FreshScene();
        SetUpRunner(150);
        // The first 60 fps frame after whole steps runs none: the press there still starts the run.
        const size_t stepsAtPress = probe->velocities.size();
        Down(kPress);
        Frames(1);
        ASSERT_EQ(probe->velocities.size(), stepsAtPress);
        Move(kPress + Vector2(54, 0));
        Frames(30 + phase);
        ASSERT_TRUE(player->isPlayerRun);
        ASSERT_GT(glm::length(Horizontal(body->GetVelocity())), 0.5f * PushSpeed()) << "running when let go";
        const size_t stepsBefore = probe->velocities.size();
        Up(kPress + Vector2(54, 0));
        Frames(1);
        releasesWithoutStep += probe->velocities.size() == stepsBefore;
        const Vector3 letGo = body->GetTransform().GetPosition();
        Frames(30);
        EXPECT_FALSE(player->isPlayerRun);
        ExpectNear(Horizontal(body->GetVelocity()), Vectors::Zero, 1e-4f, "at rest after the release");
        ExpectNear(Horizontal(body->GetTransform().GetPosition() - letGo), Vectors::Zero, 1e-3f, "no glide");
    }
    EXPECT_GE(releasesWithoutStep, 1) << "no case put the release on a frame without a physics step";
}

TEST_F(PlayerControlTest, PressWithoutMovingInAFrameWithoutAPhysicsStepIsNoRun) {
    int pressesWithoutStep = 0;
    for (int phase = 0; phase < kFramesPerStepCycle; ++phase) {
        SCOPED_TRACE(::testing::Message() << "press " << phase << " frames later");
        FreshScene();
        SetUpRunner(150);
        // A first touch lifted elsewhere leaves the push's press point there.
        Down(kPress);
        Frames(1);
        Up(kPress);
        Frames(1 + phase);
        const Vector3 start = body->GetTransform().GetPosition();
        const Vector2 secondPress = kPress + Vector2(120, -200);
        const size_t stepsBefore = probe->velocities.size();
        Down(secondPress);
        Frames(1);
        pressesWithoutStep += probe->velocities.size() == stepsBefore;
        Frames(60);  // held still on its press point
        EXPECT_EQ(player->pressPos, secondPress);
        EXPECT_FALSE(player->isPlayerRun);
        ExpectNear(Horizontal(body->GetTransform().GetPosition() - start), Vectors::Zero, 1e-3f, "did not run");
    }
    EXPECT_GE(pressesWithoutStep, 1) << "no case put the press on a frame without a physics step";
}

struct FallCase {
    const char* name;
    float verticalSpeed;
    bool falls;
};

TEST_F(PlayerControlTest, FallStartsStrictlyBelowTheThreshold) {
    const FallCase cases[] = {
        {"resting", 0, false},
        {"exactly the threshold", -2.5f, false},
        {"just below it", -2.51f, true},
        {"dropping fast", -12, true},
        {"rising", 3, false},
    };
    for (const auto& c : cases) {
        FreshScene();
        Time::SetTimeScale(0);  // no physics step: the controller reads exactly the speed set here
        CameraControl* control = MakeCamera();
        MakeRunner({0, 5, 0});
        GameObject* lookAt = player->GetGameObject()->FindChild("Body/LookAt");
        control->lookAtPoint = Ref<GameObject>(lookAt);
        control->ResetCamera();
        body->SetVelocity({0, c.verticalSpeed, 0});
        Frames(1);
        EXPECT_EQ(player->isFalling, c.falls) << c.name;
        EXPECT_EQ(player->isPlayerControlActive, !c.falls) << c.name;
        EXPECT_EQ(animator->CurrentState(), c.falls ? "Fall" : "Stand") << c.name;
        // A fall lets go of the runner: the camera keeps neither target.
        EXPECT_EQ(virtualCamera->follow.Get(), c.falls ? nullptr : lookAt) << c.name;
        EXPECT_EQ(virtualCamera->lookAt.Get(), c.falls ? nullptr : lookAt) << c.name;
    }
}

TEST_F(PlayerControlTest, FallIsDetectedOnceUntilTheNextReset) {
    Time::SetTimeScale(0);
    CameraControl* control = MakeCamera();
    MakeRunner({0, 5, 0});
    GameObject* lookAt = player->GetGameObject()->FindChild("Body/LookAt");
    control->lookAtPoint = Ref<GameObject>(lookAt);
    control->ResetCamera();
    body->SetVelocity({0, -5, 0});
    Frames(1);
    ASSERT_TRUE(player->isFalling);

    // A second detection would switch control off and let go of the camera again.
    control->ResetCamera();
    player->isPlayerControlActive = true;
    Frames(3);
    EXPECT_TRUE(player->isPlayerControlActive);
    EXPECT_EQ(virtualCamera->follow.Get(), lookAt);

    player->ResetPlayer();
    EXPECT_FALSE(player->isFalling);
    body->SetVelocity({0, -5, 0});
    Frames(1);
    EXPECT_TRUE(player->isFalling);
    EXPECT_FALSE(player->isPlayerControlActive);
    EXPECT_EQ(virtualCamera->follow.Get(), nullptr);
}

TEST_F(PlayerControlTest, NameTagFacesTheCameraOnlyWhileControlIsOn) {
    for (bool kinematic : {false, true}) {
        FreshScene();
        SetUpRunner();
        GameObject* tag = player->playerIndicator.Get();
        ASSERT_NE(tag, nullptr);
        ExpectSameRotation(tag->transform.GetRotation(), LookRotation(camera->GetTransform().Forward()), 1e-5f,
                           "facing the viewer");

        player->DeactivatePlayerControl(kinematic);
        EXPECT_FALSE(player->isPlayerControlActive);
        EXPECT_EQ(body->IsKinematic(), kinematic);
        tag->transform.SetRotation(IdentityRotation());
        const Quaternion facing = BodyRotation();
        // Neither the name tag, nor the steering, nor the turn answer any more.
        Down(kPress);
        Steps(1);
        Move(kPress + Vector2(80, 0));
        Steps(10);
        ExpectSameRotation(tag->transform.GetRotation(), IdentityRotation(), 1e-6f, "tag left alone");
        ExpectSameRotation(BodyRotation(), facing, 1e-6f, "no turn");
        EXPECT_FALSE(player->isPlayerRun);
    }
}

TEST_F(PlayerControlTest, DeactivatedRunnerStillNoticesAFall) {
    Time::SetTimeScale(0);
    MakeCamera();
    MakeRunner({0, 5, 0});
    player->DeactivatePlayerControl(false);
    body->SetVelocity({0, -3, 0});
    Frames(1);
    EXPECT_TRUE(player->isFalling);
    EXPECT_EQ(animator->CurrentState(), "Fall");
}

TEST_F(PlayerControlTest, WalkToTheFinalTileMovesTheRootAndStopsOnArrival) {
    SetUpRunner();
    GameSettings& settings = kit.config->GameSettings;
    settings.enemyMotionSpeed = 3;
    settings.enemyRotationSpeed = 10;
    Singleton<PlayerAnimation>::Instance()->PlayerMotionState(true);
    const Vector3 start = player->GetTransform().GetPosition();
    player->PlayerProceedToFinalPlatfrom({2, 0, 0});
    EXPECT_FALSE(player->isPlayerControlActive);
    EXPECT_TRUE(player->isPlayerProceedToFinalPlatform);
    ExpectNear(player->currentAim, {2, 0, 0}, 0);

    Frames(1);
    // By the root's transform, at the computer runners' speed.
    EXPECT_NEAR(player->GetTransform().GetPosition().x - start.x, 3.0f / 60, 1e-3f);
    for (int i = 0; i < 600 && player->isPlayerProceedToFinalPlatform; ++i) Frames(1);
    ASSERT_FALSE(player->isPlayerProceedToFinalPlatform) << "never arrived";
    const Vector3 end = player->GetTransform().GetPosition();
    EXPECT_NEAR(end.x, 2, 1e-5f);
    EXPECT_NEAR(end.z, 0, 1e-5f);
    EXPECT_FALSE(animator->GetBool("Run/Stay"));
    EXPECT_FALSE(player->isPlayerControlActive) << "control stays off after the walk";
    ExpectNear(body->GetTransform().Forward(), Vectors::Right, 0.02f, "faces where it walked");

    // Arrived: nothing moves it any more.
    Frames(30);
    ExpectNear(player->GetTransform().GetPosition(), end, 1e-6f);
}

TEST_F(PlayerControlTest, TurnToTheCameraIsATweenOverTheConfiguredTime) {
    kit.config->GameSettings.timeForRotationToCamera = 0.5f;
    MakeFloor();
    MakeCamera();
    MakeRunner({3, kStandHeight, 0});
    Steps(5);
    const Vector3 bodyPos = body->GetTransform().GetPosition();
    const Vector3 cameraPos = camera->GetTransform().GetPosition();
    const Vector3 towardsCamera = glm::normalize(Vector3(cameraPos.x - bodyPos.x, 0, cameraPos.z - bodyPos.z));
    player->RotatePlayerToCamera();
    Frames(6);  // 0.1 s: on its way, not there
    const Vector3 midway = body->GetTransform().Forward();
    EXPECT_GT(glm::dot(midway, towardsCamera), glm::dot(Vectors::Forward, towardsCamera) + 0.01f);
    EXPECT_LT(glm::dot(midway, towardsCamera), 0.99f);
    Frames(30);
    ExpectNear(body->GetTransform().Forward(), towardsCamera, 1e-3f, "level, facing the camera");
}

TEST_F(PlayerControlTest, NewMaterialReplacesTheRunnersMaterialAndNoneKeepsIt) {
    MakeRunner();
    MeshRenderer* mesh = player->playerMeshRenderer.Get();
    ASSERT_NE(mesh, nullptr);
    Material* authored = mesh->sharedMaterial;
    player->SetNewPlayerMatrial(nullptr);
    EXPECT_EQ(mesh->sharedMaterial, authored);
    player->SetNewPlayerMatrial(kit.red);
    EXPECT_EQ(mesh->CurrentMaterial(), kit.red);
}

class TrailTest : public PlayerControlTest {
protected:
    void SetUp() override {
        level = scene->CreateGameObject("Level")->AddComponent<LevelPrefab>();
        MakeRunner();
        oldTrail = Ref<ParticleSystem>(player->playerTrail.Get());
        ASSERT_TRUE(oldTrail);
        Frames(1);  // the services the runner looks up each frame exist from here on
    }
    LevelPrefab* level = nullptr;
    Ref<ParticleSystem> oldTrail;
};

TEST_F(TrailTest, NewTrailTakesTheOldOnesPlaceAndTheOldOneGoes) {
    GameObject* oldObject = oldTrail->GetGameObject();
    GameObject* parent = oldObject->GetParent();
    const Vector3 localPosition = oldObject->transform.GetLocalPosition();
    const Quaternion localRotation = oldObject->transform.GetLocalRotation();
    const Vector3 localScale = oldObject->transform.GetLocalScale();
    player->SetNewTrailColor(kit.redTrail);
    ParticleSystem* trail = player->playerTrail.Get();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail, oldTrail.Get());
    EXPECT_EQ(trail->startColor, Color(1, 0, 0));
    GameObject* copy = trail->GetGameObject();
    EXPECT_EQ(copy->GetParent(), parent);
    ExpectNear(copy->transform.GetLocalPosition(), localPosition, 1e-6f, "local position");
    ExpectSameRotation(copy->transform.GetLocalRotation(), localRotation, 1e-6f, "local rotation");
    ExpectNear(copy->transform.GetLocalScale(), localScale, 1e-6f, "local scale");
    // The authored trail pose, not the level object's: the copy really was moved over.
    ExpectNear(localScale, {2, 2, 2}, 1e-6f, "authored scale");
    Frames(1);
    EXPECT_FALSE(oldTrail) << "the old trail is destroyed";
    EXPECT_EQ(player->playerTrail.Get(), trail);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(TrailTest, OldTrailStaysWhenReplacingIsOffOrTheNewOneIsNoTrail) {
    struct Case {
        const char* name;
        bool enabled;
        const Template* replacement;
    };
    const Case cases[] = {
        {"replacing switched off", false, kit.redTrail},
        {"template without a particle system", true, kit.bareTrail},
        {"no template", true, nullptr},
    };
    for (const auto& c : cases) {
        player->isTrailEnabled = c.enabled;
        const size_t objects = scene->ObjectCount();
        player->SetNewTrailColor(c.replacement);
        Frames(1);
        EXPECT_EQ(player->playerTrail.Get(), oldTrail.Get()) << c.name;
        EXPECT_TRUE(oldTrail) << c.name;
        EXPECT_EQ(scene->ObjectCount(), objects) << c.name << ": no copy left behind";
    }
}

TEST_F(PlayerControlTest, ResetPutsTheRunnerBackForANewLevel) {
    MakeFloor();
    MakeCamera();
    MakeRunner({1, kStandHeight, 2});
    GameObject* root = player->GetGameObject();
    root->transform.SetRotation(FromEuler({0, 90, 0}));
    player->PlayerInit();  // as authored: at (1, y, 2), turned a quarter
    const Vector3 bodyLocal = body->GetTransform().GetLocalPosition();

    // A level's worth of mess: moved, walked, fallen, drowned, frozen.
    root->transform.SetPosition({5, 1, 5});
    root->transform.SetRotation(FromEuler({0, 10, 0}));
    body->GetTransform().SetLocalPosition({3, -4, 1});
    player->PlayerProceedToFinalPlatfrom({4, 0, 4});
    player->isPlayerRun = player->isFalling = true;
    player->isPlayerAliwe = false;
    player->DeactivatePlayerControl(true);
    player->ResetPlayer();

    ExpectNear(root->transform.GetPosition(), {1, kStandHeight, 2}, 1e-5f, "root position");
    ExpectSameRotation(root->transform.GetRotation(), FromEuler({0, 90, 0}), 1e-6f, "root rotation");
    ExpectNear(body->GetTransform().GetLocalPosition(), bodyLocal, 1e-6f, "body back on the root");
    ExpectNear(player->currentAim, Vectors::Zero, 0);
    EXPECT_FALSE(player->isPlayerRun);
    EXPECT_FALSE(player->isFalling);
    EXPECT_TRUE(player->isPlayerControlActive);
    EXPECT_TRUE(player->isPlayerAliwe);
    EXPECT_FALSE(player->isPlayerProceedToFinalPlatform);
    EXPECT_FALSE(body->IsKinematic());
    ExpectNear(body->GetVelocity(), Vectors::Zero, 0);
    // The physics body follows the restored pose in the next step, standing on the floor again.
    Steps(10);
    ExpectNear(body->GetPosition(), {1, kStandHeight, 2}, 0.06f, "body on the floor at the start");
}

// Counts the contacts that reach the controller on the runner's root.
class ContactCountingControl : public PlayerControl {
public:
    std::vector<std::string> touched;
    void OnCollisionEnter(const Collision& collision) override {
        touched.push_back(collision.gameObject ? collision.gameObject->name : "?");
        PlayerControl::OnCollisionEnter(collision);
    }
};

TEST_F(PlayerControlTest, BodyContactsReachTheControllerOnTheRoot) {
    ComponentRegistry::Global().Register<ContactCountingControl>("ContactCountingControl");
    json runner = kit.runner->root;
    runner["components"][0]["type"] = "ContactCountingControl";
    const Template* counting = kit.assets.AddTemplate("CountingRunner", runner);
    MakeFloor();
    MakeCamera();
    SpawnOptions options;
    options.worldPose = true;
    options.position = {0, 1, 0};  // dropped onto the floor
    GameObject* root = Instantiate(*scene, *counting, options);
    ASSERT_NE(root, nullptr);
    auto* control = root->GetComponent<ContactCountingControl>();
    ASSERT_NE(control, nullptr);
    Steps(40);
    ASSERT_EQ(control->touched.size(), 1u) << "one first contact, passed on once";
    EXPECT_EQ(control->touched[0], "Floor");
}

struct UnderRunnerCase {
    const char* name;
    bool tile;           // a floor tile below the runner
    const char* tileTag;
    bool tileComponent;  // the tile carries a Platform
    bool coverBetween;   // an untagged box between the runner and the tile
    bool upsideDown;     // the root turned over: its "down" points up, at a tile above
    bool found;
};

TEST_F(PlayerControlTest, TileUnderTheRunnerIsTheFirstHitAlongTheRootsDown) {
    const UnderRunnerCase cases[] = {
        {"tile below", true, "Platform", true, false, false, true},
        {"nothing below", false, "Platform", true, false, false, false},
        {"untagged tile", true, "Untagged", true, false, false, false},
        {"tagged box without a tile", true, "Platform", false, false, false, false},
        {"tile hidden behind another collider", true, "Platform", true, true, false, false},
        {"root upside down sees the tile above", true, "Platform", true, false, true, true},
    };
    for (const auto& c : cases) {
        FreshScene();
        Platform* expected = nullptr;
        if (c.tile) {
            const float y = c.upsideDown ? 3.0f : -2.0f;
            GameObject* tile = MakeFloor({0, y, 0}, {1, 0.2f, 1}, c.tileTag);
            if (c.tileComponent) expected = tile->AddComponent<Platform>();
        }
        if (c.coverBetween) MakeFloor({0, -1, 0}, {2, 0.2f, 2});
        // The other way, so the upside-down case shows the ray does not simply look down.
        if (c.upsideDown) MakeFloor({0, -2, 0}, {2, 0.2f, 2}, "Platform")->AddComponent<Platform>();
        MakeRunner({0, 0, 0});
        if (c.upsideDown) player->GetTransform().SetRotation(FromEuler({180, 0, 0}));
        Platform* found = player->IdentifyPlatform();
        EXPECT_EQ(found, c.found ? expected : nullptr) << c.name;
    }
}

}  // namespace
}  // namespace tf::characters_test
