// The set-up of tests that draw a hand-built scene in a hidden window and read the picture back:
// the window, its renderer, a scene with a main camera on black, and boxes and balls to place.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "app/Window.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"

namespace tf::testing {

class DrawnSceneTest : public ::testing::Test {
protected:
    // Opens a hidden `w` × `h` window and its renderer; `offscreen` draws into a target of the
    // renderer's own. Call from SetUp under ASSERT_NO_FATAL_FAILURE.
    void OpenRenderer(int w, int h, bool offscreen) {
        std::string error;
        ASSERT_TRUE(window.Open("test", w, h, true, error)) << error;
        renderer = std::make_unique<GlRenderer>(window.Gl());
        ASSERT_TRUE(renderer->Init(error)) << error;
        if (offscreen) {
            ASSERT_TRUE(renderer->UseOffscreenTarget(w, h, error)) << error;
        }
    }

    Camera* AddMainCamera(const Vector3& at, const Quaternion& rotation) {
        GameObject* cam = scene.CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform.SetLocalPosition(at);
        cam->transform.SetLocalRotation(rotation);
        Camera* camera = cam->AddComponent<Camera>();
        camera->background = {0, 0, 0, 1};
        return camera;
    }

    // A material that outlives the scene whose renderers point at it.
    Material& NewMaterial() { return materials.emplace_back(); }

    MeshRenderer* AddMesh(const std::string& name, const char* mesh, const Vector3& at, const Vector3& size,
                          Material& m) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform.SetLocalPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->sharedMaterial = &m;
        return r;
    }

    std::deque<Material> materials;
    Scene scene;
    Window window;  // outlives the renderer: its GL context must be there when the renderer goes
    std::unique_ptr<GlRenderer> renderer;
};

}  // namespace tf::testing
