// Small fixtures for the runner, animation and camera tests: one asset set for the whole program
// (a runner template shaped like the game's, two trails), a scene with a static floor and a main
// camera, and a scripted finger that feeds the next frame's events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "characters/CameraControl.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "platform/animation/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "support/RunnerMesh.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"

namespace tf::characters_test {

using nlohmann::json;

// One asset set for the whole program: the configuration asset is looked up once per asset set,
// so a fresh set per test could hand back a stale configuration.
struct Kit {
    Assets assets;
    GameConfig* config = nullptr;
    Material* red = nullptr;
    const Template* runner = nullptr;
    const Template* redTrail = nullptr;
    const Template* bareTrail = nullptr;

    Kit() {
        RegisterGameComponents();
        auto c = std::make_unique<GameConfig>();
        config = c.get();
        assets.AddConfig(std::move(c));
        assets.AddMaterial("RunnerDefault", Color(1, 1, 1));
        red = assets.AddMaterial("Red", Color(1, 0, 0));
        // The body's capsule reaches 5 cm below the root, as a settled runner's does, so a ray
        // from the root starts inside the runner and finds what lies below it.
        runner = assets.AddTemplate("TestRunner", testing::WithRunnerMesh(json::parse(R"({
            "name": "Player",
            "components": [
                {"type": "PlayerControl", "playerRb": "@Body", "playerIndicator": "@Body/Indicator",
                 "playerMeshRenderer": "@Body/Mesh", "playerTrail": "@Body/Trail", "isTrailEnabled": true},
                {"type": "PlayerAnimation", "playerAnimator": "@Body/Mesh"}
            ],
            "children": [{
                "name": "Body", "tag": "Player",
                "components": [
                    {"type": "Rigidbody", "mass": 1, "freezeRotation": true},
                    {"type": "CapsuleCollider", "radius": 0.25, "height": 1.0, "center": [0, 0.45, 0],
                     "friction": 0.0}
                ],
                "children": [
                    {"name": "Mesh"},
                    {"name": "Indicator", "position": [0, 1.45, 0], "components": [{"type": "Text", "text": "You"}]},
                    {"name": "Trail", "position": [0, 0.1, -0.25], "rotation": [0, 30, 0], "scale": [2, 2, 2],
                     "components": [{"type": "ParticleSystem", "looping": true, "startColor": "#FFFFFF"}]},
                    {"name": "LookAt", "position": [0, 0.6, 0]}
                ]
            }]})")));
        redTrail = assets.AddTemplate("TrailRed", json::parse(R"({
            "name": "TrailRed",
            "components": [{"type": "ParticleSystem", "looping": true, "startColor": "#FF0000"}]})"));
        bareTrail = assets.AddTemplate("NotATrail", json::parse(R"({"name": "NotATrail"})"));
    }
};

inline Kit& Shared() {
    static Kit kit;
    return kit;
}

// The finger: events staged for the next frame only.
struct ScriptedFinger : InputSource {
    std::vector<InputEvent> next;
    void Poll(long frame, std::vector<InputEvent>& out) override {
        out = next;
        next.clear();
    }
};

// Height of the floor's top face; runners are spawned standing on it.
inline constexpr float kFloorTop = 0.1f;
// Where the runner's root stands when its capsule rests on the floor.
inline constexpr float kStandHeight = kFloorTop + 0.05f;
// One physics step per frame, so a frame's pointer flags are seen by exactly one step.
inline constexpr float kStep = 0.02f;

class CharacterTest : public ::testing::Test {
protected:
    CharacterTest() : kit(Shared()) {
        kit.config->GameSettings = GameSettings{};
        kit.config->InputSystem = InputSystem{};
        Log::AddSink(capture);
        scene->input.SetSource(&finger);
    }
    ~CharacterTest() override {
        scene.reset();
        Log::RemoveSink(capture);
    }

    // A new, empty scene for the next case of a table (the old one goes first, so the accessors
    // never see a stale scene).
    void FreshScene() {
        scene.reset();
        scene = std::make_unique<Scene>();
        scene->input.SetSource(&finger);
        finger.next.clear();
    }

    GameObject* MakeFloor(const Vector3& centre = {0, 0, 0}, const Vector3& size = {40, 0.2f, 40},
                          const std::string& tag = "Untagged") {
        GameObject* floor = scene->CreateGameObject("Floor");
        floor->tag = tag;
        floor->transform.SetLocalPosition(centre);
        // Sized before it is switched on: the collider makes its physics body when enabled.
        floor->SetActiveFlag(false);
        floor->AddComponent<BoxCollider>()->size = size;
        floor->SetActive(true);
        return floor;
    }

    // A main camera above and behind the floor, looking down at it, with the rig's virtual camera
    // and the camera service. `withBrain` lets the rig move the real camera.
    CameraControl* MakeCamera(bool withBrain = false) {
        GameObject* cam = scene->CreateGameObject("MainCamera");
        cam->tag = "MainCamera";
        cam->transform.SetLocalPosition({0, 9, -7});
        cam->transform.SetLocalRotation(FromEuler({50, 0, 0}));
        camera = cam->AddComponent<Camera>();
        GameObject* rig = scene->CreateGameObject("VirtualCamera");
        virtualCamera = rig->AddComponent<VirtualCamera>();
        virtualCamera->fieldOfView = 55;
        virtualCamera->followOffset = {0, 9, -7};
        if (withBrain) cam->AddComponent<CameraBrain>()->virtualCamera = Ref<VirtualCamera>(virtualCamera);
        GameObject* service = scene->CreateGameObject("CameraService");
        // Fields first, then the hooks: the service captures the camera's pose when it wakes.
        auto control = std::make_unique<CameraControl>();
        control->currentCamera = Ref<Camera>(camera);
        control->virtualCamera = Ref<VirtualCamera>(virtualCamera);
        control->fieldOfViewDefault = 55;
        CameraControl* raw = control.get();
        service->AttachComponent(std::move(control));
        return raw;
    }

    FirstStartManager* MakeFirstStart(bool isItFirstStart) {
        FirstStartManager* first = scene->CreateGameObject("FirstStart")->AddComponent<FirstStartManager>();
        first->isItFirstStart = isItFirstStart;
        return first;
    }

    // The game's usual set-up: floor, camera and a runner standing on the floor, speeds loaded.
    PlayerControl* MakeRunner(const Vector3& at = {0, kStandHeight, 0}) {
        SpawnOptions options;
        options.worldPose = true;
        options.position = at;
        GameObject* root = Instantiate(*scene, *kit.runner, options);
        EXPECT_NE(root, nullptr);
        player = root->GetComponent<PlayerControl>();
        body = player->playerRb.Get();
        animator = root->FindChild("Body/Mesh")->GetComponent<Animator>();
        player->PlayerControlInit();
        return player;
    }

    void Stage(InputEvent::Kind kind, Vector2 at) { finger.next.push_back(InputEvent{kind, at, {}}); }
    void Down(Vector2 at) { Stage(InputEvent::Down, at); }
    void Move(Vector2 at) { Stage(InputEvent::Move, at); }
    void Up(Vector2 at) { Stage(InputEvent::Up, at); }

    void Frames(int count, float dt = 1 / 60.f) {
        for (int i = 0; i < count; ++i) scene->Frame(dt);
    }
    void Steps(int count) { Frames(count, kStep); }

    Quaternion BodyRotation() const { return body->GetTransform().GetRotation(); }

    Kit& kit;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    ScriptedFinger finger;
    PlayerControl* player = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    Camera* camera = nullptr;
    VirtualCamera* virtualCamera = nullptr;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The same orientation, whichever sign the quaternion carries.
inline void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-4f,
                               const std::string& what = {}) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance) << what;
}

}  // namespace tf::characters_test
