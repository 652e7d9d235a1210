// What the window's renderer leaves out or does its own way to save a software driver's time,
// checked on the picture: meshes beyond the screen's edges are not drawn but those that reach in
// are; the water drawn after the floor still lies under it; the window's picture is smoothed in
// a framebuffer of the renderer's own, at any window size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"
#include "support/DrawnScene.h"

namespace tf {
namespace {

class WindowRenderCostTest : public testing::DrawnSceneTest {
protected:
    static constexpr int kW = 200, kH = 200;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenRenderer(kW, kH, false));
        // Straight down onto the origin from 10 above.
        AddMainCamera({0, 10, 0}, LookRotation(Vector3(0, -1, 0), Vector3(0, 0, 1)))->fieldOfView = 60;
        red.color = {1, 0, 0, 1};
        water.color = {0, 0, 1, 1};
        water.SetFloat("_ScrollSpeed", 0.35f);
    }
    MeshRenderer* AddBox(const Vector3& at, const Vector3& size, Material& m) { return AddMesh("Box", "box", at, size, m); }
    // RGBA rows from the top, of the last picture, `w` × `h`.
    std::vector<uint8_t> Shoot(int w = kW, int h = kH) {
        renderer->Render(scene, w, h);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer->ReadPixels(w, h, rgba));
        return rgba;
    }
    static const uint8_t* At(const std::vector<uint8_t>& rgba, int w, int x, int y) {
        return &rgba[(static_cast<size_t>(y) * w + x) * 4];
    }

    Material& red = NewMaterial();
    Material& water = NewMaterial();
};

TEST_F(WindowRenderCostTest, MeshesWhollyOffScreenAreLeftOutAndThoseReachingInAreDrawn) {
    // At 10 below a 60° camera the screen spans about ±5.8 either way.
    AddBox({0, 0, 0}, {1, 1, 1}, red);        // in the middle
    AddBox({40, 0, 0}, {1, 1, 1}, red);       // far to the right
    AddBox({0, 0, -40}, {1, 1, 1}, red);      // far below the screen
    AddBox({0, 20, 0}, {1, 1, 1}, red);       // above the camera, behind it
    AddBox({-12, 0, 3}, {14, 1, 1}, red);     // its middle is off the left edge, its right end reaches in
    const std::vector<uint8_t> rgba = Shoot();
    EXPECT_EQ(renderer->LastFrameStats().meshInstances, 2) << "only the two boxes that can show are drawn";
    EXPECT_GT(At(rgba, kW, kW / 2, kH / 2)[0], 200);
    bool reachingIn = false;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 30; ++x) reachingIn = reachingIn || At(rgba, kW, x, y)[0] > 200;
    EXPECT_TRUE(reachingIn) << "the long box's end shows at the left edge";
}

TEST_F(WindowRenderCostTest, WaterDrawnAfterTheFloorStillLiesUnderIt) {
    AddBox({0, -1, 0}, {100, 0.1f, 100}, water);  // made first, as the scene makes it
    AddBox({0, 0, 0}, {2, 0.2f, 2}, red);
    const std::vector<uint8_t> rgba = Shoot();
    const uint8_t* middle = At(rgba, kW, kW / 2, kH / 2);
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[2], 60) << "the tile covers the water";
    const uint8_t* corner = At(rgba, kW, 5, 5);
    EXPECT_GT(corner[2], 150) << "the water fills the rest";
    EXPECT_LT(corner[0], 100) << "light crests whiten the water a little, never to the tile's red";
}

TEST_F(WindowRenderCostTest, TheWindowsPictureIsSmoothedAtEverySize) {
    // A tile turned 30° has slanted edges; smoothed, some edge pixels are part red and part black.
    MeshRenderer* tile = AddBox({0, 0, 0}, {4, 0.2f, 4}, red);
    tile->GetTransform().SetLocalRotation(FromEuler({0, 30, 0}));
    auto partial = [](const std::vector<uint8_t>& rgba) {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] > 40 && rgba[i] < 200;
        return n;
    };
    const int hard = partial(Shoot());
    renderer->SmoothWindowEdges(true);
    const int smooth = partial(Shoot());
    EXPECT_GT(smooth, hard + 50) << "hard " << hard << ", smoothed " << smooth;
    // Another window size gets a framebuffer of its size: the tile is still in the middle.
    const std::vector<uint8_t> small = Shoot(120, 90);
    EXPECT_GT(At(small, 120, 60, 45)[0], 150);
    EXPECT_GT(partial(small), 20);
}

}  // namespace
}  // namespace tf
