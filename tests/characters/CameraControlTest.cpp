// The camera service: the rig's targets at a level start and after a fall, and the win zoom, eased
// and in real time.
#include "CharacterKit.h"
#include "platform/tween/Ease.h"

namespace tf::characters_test {
namespace {

class CameraControlTest : public CharacterTest {
protected:
    void SetUp() override {
        control = MakeCamera(true);
        target = scene->CreateGameObject("LookAt");
        target->transform.localPosition = {0, 0.6f, 0};
        control->lookAtPoint = Ref<GameObject>(target);
    }
    Vector3 CameraPosition() const { return camera->GetTransform().GetPosition(); }
    Quaternion CameraRotation() const { return camera->GetTransform().GetRotation(); }

    CameraControl* control = nullptr;
    GameObject* target = nullptr;
};

TEST_F(CameraControlTest, CreatedServiceRemembersTheCamerasStartingPose) {
    ExpectNear(control->defaultCameraPos, {0, 9, -7}, 1e-5f);
    ExpectNear(control->defaultCameraRot, {50, 0, 0}, 1e-3f);
}

TEST_F(CameraControlTest, ResetFollowsTheLookAtPointWithTheDefaultLens) {
    virtualCamera->fieldOfView = 30;
    control->ResetCamera();
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 55);
    EXPECT_EQ(virtualCamera->follow.Get(), target);
    EXPECT_EQ(virtualCamera->lookAt.Get(), target);
    target->transform.SetPosition({4, 0.6f, 3});
    Frames(240);
    ExpectNear(CameraPosition(), Vector3(4, 0.6f, 3) + virtualCamera->followOffset, 0.01f, "followed");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 55);
}

TEST_F(CameraControlTest, NeitherTargetLeavesTheCameraWhereItIs) {
    control->ResetCamera();
    target->transform.SetPosition({2, 0.6f, 1});
    Frames(30);
    control->SetFollowPoint(nullptr, nullptr);
    EXPECT_EQ(virtualCamera->follow.Get(), nullptr);
    EXPECT_EQ(virtualCamera->lookAt.Get(), nullptr);
    const Vector3 position = CameraPosition();
    const Quaternion rotation = CameraRotation();
    for (int i = 0; i < 60; ++i) {
        target->transform.SetPosition({2.0f + i * 0.1f, 0.6f - i * 0.2f, 1});
        Frames(1);
    }
    ExpectNear(CameraPosition(), position, 0, "position kept");
    ExpectSameRotation(CameraRotation(), rotation, 1e-6f, "rotation kept");
}

TEST_F(CameraControlTest, FollowAndLookAtAreSetSeparately) {
    GameObject* other = scene->CreateGameObject("Other");
    control->SetFollowPoint(target, other);
    EXPECT_EQ(virtualCamera->follow.Get(), other);
    EXPECT_EQ(virtualCamera->lookAt.Get(), target);
    control->SetFollowPoint(nullptr, other);
    EXPECT_EQ(virtualCamera->follow.Get(), other);
    EXPECT_EQ(virtualCamera->lookAt.Get(), nullptr);
}

TEST_F(CameraControlTest, ZoomWithNoTimeSetsTheLensAtOnce) {
    kit.config->GameSettings.timeForSetFieldOfView = 0;
    control->ResetCamera();
    GameObject* winner = scene->CreateGameObject("Winner");
    control->CameraConcentrationOn(winner, 40);
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 40);
    EXPECT_EQ(virtualCamera->lookAt.Get(), winner);
    EXPECT_EQ(virtualCamera->follow.Get(), target) << "the follow target is kept";
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
}

TEST_F(CameraControlTest, ZoomRunsInRealTimeWithTheConfiguredEase) {
    struct Case {
        const char* name;
        int easeCode;
        float timeScale;
    };
    const Case cases[] = {
        {"linear, game time paused", 1, 0},
        {"in-sine, game time paused", 2, 0},
        {"out-bounce, game time slowed", 30, 0.25f},
        {"in-sine, game time running", 2, 1},
    };
    for (const auto& c : cases) {
        FreshScene();
        SetUp();
        kit.config->GameSettings.timeForSetFieldOfView = 1;
        kit.config->GameSettings.easeForFieldOfView = c.easeCode;
        control->ResetCamera();
        Time::SetTimeScale(c.timeScale);
        control->CameraConcentrationOn(target, 40);
        Frames(30);  // half a second of real time
        const float half = 55 + (40 - 55) * EaseValue(EaseFromCode(c.easeCode), 0.5f);
        EXPECT_NEAR(virtualCamera->fieldOfView, half, 0.05f) << c.name;
        Frames(31);
        EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 40) << c.name;
        EXPECT_FLOAT_EQ(camera->fieldOfView, 40) << c.name << ": the real camera shows it";
    }
}

TEST_F(CameraControlTest, ResetDoesNotStopARunningZoom) {
    kit.config->GameSettings.timeForSetFieldOfView = 1;
    kit.config->GameSettings.easeForFieldOfView = 1;
    control->ResetCamera();
    control->CameraConcentrationOn(target, 40);
    Frames(15);
    control->ResetCamera();
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 55);
    Frames(60);
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 40);
}

TEST_F(CharacterTest, CameraServiceWithoutARigDoesNothing) {
    CameraControl* control = scene->CreateGameObject("Bare")->AddComponent<CameraControl>();
    control->fieldOfViewDefault = 48;
    GameObject* point = scene->CreateGameObject("Point");
    control->ResetCamera();
    control->SetFollowPoint(point, point);
    control->CameraConcentrationOn(point, 30);
    control->SetFieldOfView(20);
    Frames(90);
    EXPECT_FLOAT_EQ(control->GetFieldOfView(), 48);
    ExpectNear(control->defaultCameraPos, Vectors::Zero, 0);
}

}  // namespace
}  // namespace tf::characters_test
