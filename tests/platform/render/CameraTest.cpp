// The main camera is the first camera tagged "MainCamera" on an active object, found among the
// scene's cameras: switched-off and destroyed cameras are passed over, and a scene without one
// has none.
#include <gtest/gtest.h>

#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"

namespace tf {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera* AddCamera(const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
    Scene scene;
};

TEST_F(CameraTest, NoCameraTaggedMainMeansNoMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    AddCamera("Overlay", "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

TEST_F(CameraTest, TheTaggedCameraIsMainAmongOthers) {
    AddCamera("Overlay", "Untagged");
    Camera* main = AddCamera("MainCamera", "MainCamera");
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_EQ(Camera::Main(scene), main);
}

TEST_F(CameraTest, ASwitchedOffCameraOrParentIsPassedOverUntilOnAgain) {
    GameObject* rig = scene.CreateGameObject("Rig");
    Camera* first = AddCamera("First", "MainCamera", rig);
    Camera* second = AddCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::Main(), first);

    rig->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    rig->SetActive(true);
    EXPECT_EQ(Camera::Main(), first);
}

TEST_F(CameraTest, ADestroyedCameraIsGoneAndItsSuccessorTakesOver) {
    Camera* old = AddCamera("Old", "MainCamera");
    EXPECT_EQ(Camera::Main(), old);

    scene.DestroyImmediate(old->GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera* replacement = AddCamera("New", "MainCamera");
    EXPECT_EQ(Camera::Main(), replacement);

    // Destroyed at the end of the frame: absent from then on.
    scene.Destroy(replacement->GetGameObject());
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, EachSceneHasItsOwnMainCamera) {
    Camera* mine = AddCamera("Mine", "MainCamera");
    Scene other;
    GameObject* o = other.CreateGameObject("Theirs");
    o->tag = "MainCamera";
    Camera* theirs = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), mine);
    EXPECT_EQ(Camera::Main(other), theirs);
    EXPECT_EQ(Camera::Main(), theirs);  // the newest live scene is the current one
}

}  // namespace
}  // namespace tf
