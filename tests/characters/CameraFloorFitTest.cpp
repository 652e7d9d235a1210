// The floor fit on a tall screen is worked out again only when something it depends on changes:
// after each change the margins are exactly those a rig fitting for the first time would give.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CharacterKit.h"

namespace tf::characters_test {
namespace {

// The rig under test keeps its state between fits, while FreshFit builds a second rig from the
// same inputs to compare with. Members are public because the table's lambdas reach them through a
// CameraFloorFitTest reference, which C++ forbids for protected members even inside a derived
// test.
class CameraFloorFitTest : public CharacterTest {
public:
    void SetUp() override {
        // MakeCamera also fills in virtualCamera, so it has to run before Configure dereferences
        // that pointer.
        control = MakeCamera();
        control->holdFloorCentred = true;
        follow = scene->CreateGameObject("Follow");
        follow->transform.SetLocalPosition({0.5f, 0.6f, -1});
        Configure(*virtualCamera);
    }
    // Shared by the rig under test and each fresh one, so both start from the same authored
    // margins: side 0.05, top 0.2, bottom 0.1.
    void Configure(VirtualCamera& vc) const {
        vc.follow = Ref<GameObject>(follow);
        vc.lookAtOffset = {0, 0, 1.5f};
        vc.frameMarginSide = 0.05f;
        vc.frameMarginTop = 0.2f;
        vc.frameMarginBottom = 0.1f;
        vc.FrameBox(box);
    }
    // The margins a rig in the same state as the one under test fits on its first frame.
    std::pair<float, float> FreshFit() {
        // Copies the inputs of the fit but not the top and bottom margins: on the rig under test
        // those already hold fitted values, and a fresh fit has to start from the authored ones.
        GameObject* rig = scene->CreateGameObject("FreshRig");
        VirtualCamera* vc = rig->AddComponent<VirtualCamera>();
        vc->fieldOfView = virtualCamera->fieldOfView;
        vc->followOffset = virtualCamera->followOffset;
        Configure(*vc);
        // Must follow Configure, which puts the side margin back to 0.05 and would undo the change
        // to 0.15.
        vc->frameMarginSide = virtualCamera->frameMarginSide;
        auto fresh = std::make_unique<CameraControl>();
        fresh->virtualCamera = Ref<VirtualCamera>(vc);
        fresh->holdFloorCentred = true;
        fresh->floorSlide = control->floorSlide;
        // Ownership moves to the scene object on the next line, so the raw pointer is taken first.
        CameraControl* raw = fresh.get();
        scene->CreateGameObject("FreshService")->AttachComponent(std::move(fresh));
        raw->FitFloorToScreen(aspect);
        return {vc->frameMarginTop, vc->frameMarginBottom};
    }

    // virtualCamera is protected in CharacterTest, so the lambdas below could not reach it through
    // their argument without this.
    VirtualCamera& Rig() { return *virtualCamera; }

    CameraControl* control = nullptr;
    GameObject* follow = nullptr;
    Bounds box{{-3, 0, -3}, {3, 1.2f, 3}};
    float aspect = 9.0f / 19.5f;
};

TEST_F(CameraFloorFitTest, EveryChangeIsFittedAgain) {
    struct Change {
        const char* name;
        std::function<void(CameraFloorFitTest&)> apply;
    };
    // Changes add up, since nothing is undone between rows: the last one is fitted with the 9:16
    // screen, the 40 degree lens and all the other changes still in place.
    const std::vector<Change> changes = {
        {"nothing", [](CameraFloorFitTest&) {}},
        {"the screen's shape", [](CameraFloorFitTest& t) { t.aspect = 9.0f / 16.0f; }},
        {"the runner's height", [](CameraFloorFitTest& t) { t.follow->transform.SetPosition({0.5f, 0.2f, -1}); }},
        {"the lens", [](CameraFloorFitTest& t) { t.Rig().fieldOfView = 40; }},
        {"the follow offset", [](CameraFloorFitTest& t) { t.Rig().followOffset = {0, 11, -6}; }},
        {"the side margin", [](CameraFloorFitTest& t) { t.Rig().frameMarginSide = 0.15f; }},
        {"the slide", [](CameraFloorFitTest& t) { t.control->floorSlide = 0.3f; }},
        {"the floor", [](CameraFloorFitTest& t) {
             // FreshFit frames the fixture's box through Configure, so the box has to change along
             // with the rig's own, or the two would fit different floors.
             t.box = {{-2, 0, -4}, {2, 1.2f, 2}};
             t.Rig().FrameBox(t.box);
         }},
    };
    // Read before the first fit, which overwrites the margin.
    const float authoredTop = virtualCamera->frameMarginTop;
    control->FitFloorToScreen(aspect);
    // If the fit left the margin alone, the comparisons below could pass without anything having
    // been fitted.
    EXPECT_NE(virtualCamera->frameMarginTop, authoredTop) << "the floor should leave room to close in on";
    for (const Change& c : changes) {
        c.apply(*this);
        control->FitFloorToScreen(aspect);
        const auto [top, bottom] = FreshFit();
        // Compared exactly, not within a tolerance: equal inputs must lead to the same floats.
        EXPECT_EQ(virtualCamera->frameMarginTop, top) << c.name;
        EXPECT_EQ(virtualCamera->frameMarginBottom, bottom) << c.name;
        // Asked again with nothing changed, the rig keeps the same fit.
        control->FitFloorToScreen(aspect);
        EXPECT_EQ(virtualCamera->frameMarginTop, top) << c.name << ", again";
        EXPECT_EQ(virtualCamera->frameMarginBottom, bottom) << c.name << ", again";
    }
}

TEST_F(CameraFloorFitTest, LettingGoOfTheFloorGivesTheAuthoredMarginsBack) {
    control->FitFloorToScreen(aspect);
    ASSERT_NE(virtualCamera->frameMarginTop, 0.2f);
    // With no box framed, the next fit has to bring back 0.2 and 0.1 from Configure, not keep the
    // last fitted pair.
    virtualCamera->StopFraming();
    control->FitFloorToScreen(aspect);
    EXPECT_EQ(virtualCamera->frameMarginTop, 0.2f);
    EXPECT_EQ(virtualCamera->frameMarginBottom, 0.1f);
    // Framed again as before, the fit comes back.
    virtualCamera->FrameBox(box);
    control->FitFloorToScreen(aspect);
    const auto [top, bottom] = FreshFit();
    EXPECT_EQ(virtualCamera->frameMarginTop, top);
    EXPECT_EQ(virtualCamera->frameMarginBottom, bottom);
}

// The framed shot, too, is given again only while nothing it depends on has changed.
TEST_F(CameraFloorFitTest, AShotFollowsEveryChange) {
    VirtualCamera& vc = Rig();
    Vector3 at{0.5f, 0.6f, -1};
    Quaternion held = vc.GetTransform().GetRotation();
    // Unlike FreshFit, this copies the top and bottom margins too, because here they are inputs to
    // the shot and no fit ever rewrites them.
    auto fresh = [&] {
        VirtualCamera* other = scene->CreateGameObject("FreshRig")->AddComponent<VirtualCamera>();
        other->GetTransform().SetRotation(held);
        other->fieldOfView = vc.fieldOfView;
        other->followOffset = vc.followOffset;
        other->lookAtOffset = vc.lookAtOffset;
        other->frameMarginSide = vc.frameMarginSide;
        other->frameMarginTop = vc.frameMarginTop;
        other->frameMarginBottom = vc.frameMarginBottom;
        other->FrameBox(vc.FramedBox());
        return other->ShotPosition(at, aspect);
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // These add up as well, so order matters: the look-at offset is made equal to the follow
    // offset, by then {0, 12, -5}, just before the held angle changes, and the angle is tried
    // while the offsets give no direction.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"the runner", [&] { at = {2, 0.6f, 1}; }},
        {"the screen's shape", [&] { aspect = 9.0f / 16.0f; }},
        {"the lens", [&] { vc.fieldOfView = 35; }},
        {"the follow offset", [&] { vc.followOffset = {0, 12, -5}; }},
        {"the look-at offset", [&] { vc.lookAtOffset = {0, 0, 3}; }},
        {"the side margin", [&] { vc.frameMarginSide = 0.2f; }},
        {"the top margin", [&] { vc.frameMarginTop = 0.3f; }},
        {"the bottom margin", [&] { vc.frameMarginBottom = 0.2f; }},
        {"the floor", [&] { vc.FrameBox({{-8, 0, -8}, {8, 1.2f, 8}}); }},
        {"offsets with no direction", [&] { vc.lookAtOffset = vc.followOffset; }},
        {"the held angle", [&] {
             // Kept in held as well as on the rig, because fresh() turns its new camera to held.
             held = FromEuler({30, 20, 0});
             vc.GetTransform().SetRotation(held);
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        const Vector3 shot = vc.ShotPosition(at, aspect);
        EXPECT_EQ(shot, fresh()) << c.name;
        EXPECT_EQ(vc.ShotPosition(at, aspect), shot) << c.name << ", again";
    }
}

}  // namespace
}  // namespace tf::characters_test
