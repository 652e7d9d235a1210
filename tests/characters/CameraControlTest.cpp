// The camera service: the rig's targets at a level start and after a fall, and the win zoom, eased
// and in real time; the floor kept whole on screen, for a made-up box and for every shipped level
// at a phone's two usual shapes.
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CharacterKit.h"
#include "arena/Platform.h"
#include "core/LevelPrefab.h"
#include "platform/assets/FieldReader.h"
#include "platform/tween/Ease.h"

namespace tf::characters_test {
namespace {

class CameraControlTest : public CharacterTest {
protected:
    void SetUp() override {
        control = MakeCamera(true);
        target = scene->CreateGameObject("LookAt");
        target->transform.SetLocalPosition({0, 0.6f, 0});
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

// Where a world point lands on the screen, worked out as the renderer draws it (its view and
// projection matrices), independently of the rig: x and y in [-1, 1] are on screen.
struct ScreenPoint {
    Vector2 ndc;
    float depth;
};
ScreenPoint Project(const Camera& camera, float aspect, const Vector3& point) {
    const Transform& t = camera.GetTransform();
    const Matrix4 world = glm::translate(Matrix4(1), t.GetPosition()) * glm::mat4_cast(glm::normalize(t.GetRotation()));
    const Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
    const Matrix4 projection = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
    const Vector4 clip = projection * view * Vector4(point, 1);
    return {{clip.x / clip.w, clip.y / clip.w}, clip.w};
}

std::vector<Vector3> Corners(const Bounds& b) {
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back({(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z});
    return out;
}

// The eight corners of a tile's box: for hexagons and triangles they lie outside the tile itself,
// so a floor whose box corners are on screen has every tile corner on screen.
std::vector<Vector3> TileCorners(const Platform& tile) {
    const MeshRenderer* mesh = tile.meshRenderer.Get();
    const Bounds local = mesh->LocalBounds();
    const Matrix4 m = mesh->GetTransform().LocalToWorld();
    std::vector<Vector3> out;
    for (const Vector3& c : Corners(local)) out.push_back(Vector3(m * Vector4(c, 1)));
    return out;
}

class CameraFramingTest : public CharacterTest {
protected:
    void SetUp() override {
        control = MakeCamera(true);
        target = scene->CreateGameObject("LookAt");
        control->lookAtPoint = Ref<GameObject>(target);
        virtualCamera->lookAtOffset = {0, 0, 1.5f};
        virtualCamera->frameMarginSide = 0.05f;
        virtualCamera->frameMarginTop = 0.2f;
        virtualCamera->frameMarginBottom = 0.1f;
        scene->input.screenSize = {540, 960};
    }
    float Aspect() const { return scene->input.screenSize.x / scene->input.screenSize.y; }
    // Screen extent of the box's corners: min x, max x, min y, max y.
    Vector4 Extent(const Bounds& box) const {
        Vector4 e{1e9f, -1e9f, 1e9f, -1e9f};
        for (const Vector3& c : Corners(box)) {
            const ScreenPoint p = Project(*camera, Aspect(), c);
            EXPECT_GT(p.depth, 0) << "a corner behind the camera";
            e = {std::min(e.x, p.ndc.x), std::max(e.y, p.ndc.x), std::min(e.z, p.ndc.y), std::max(e.w, p.ndc.y)};
        }
        return e;
    }

    CameraControl* control = nullptr;
    GameObject* target = nullptr;
};

// A box that fits at the offset's distance: the camera follows the target exactly while the box
// leaves room, slides no further than the margins once it does not, and never turns.
TEST_F(CameraFramingTest, AFittingBoxIsFollowedWithinItsMargins) {
    const Bounds box{{-2, 0, -2}, {2, 0.2f, 2}};
    virtualCamera->FrameBox(box);
    control->ResetCamera();
    virtualCamera->FrameBox(box);  // the scene has no level: frame the test's box by hand
    const Quaternion shot = LookRotation(virtualCamera->lookAtOffset - virtualCamera->followOffset);
    struct Case {
        const char* name;
        Vector3 at;
        bool followedExactly;
    };
    const Case cases[] = {
        {"centre", {0, 0.7f, 0}, true},
        {"far left corner", {-1.8f, 0.7f, 1.8f}, false},
        {"near right corner", {1.8f, 0.7f, -1.8f}, false},
        {"far off the box", {30, 0.7f, 30}, false},
    };
    for (const auto& c : cases) {
        target->transform.SetPosition(c.at);
        Frames(300);
        const Vector4 e = Extent(box);
        EXPECT_GE(e.x, -0.9f - 1e-3f) << c.name << ": left margin";
        EXPECT_LE(e.y, 0.9f + 1e-3f) << c.name << ": right margin";
        EXPECT_GE(e.z, -0.8f - 1e-3f) << c.name << ": bottom margin";
        EXPECT_LE(e.w, 0.6f + 1e-3f) << c.name << ": top margin";
        ExpectSameRotation(camera->GetTransform().GetRotation(), shot, 1e-5f, c.name);
        if (c.followedExactly)
            ExpectNear(camera->GetTransform().GetPosition(), c.at + virtualCamera->followOffset, 1e-3f, c.name);
    }
}

// The shot given again for a target that did not move as far as the camera can tell is the one
// worked out afresh, and a target that moved gets a new one: each answer is the bits a camera
// never asked before gives.
TEST_F(CameraFramingTest, AShotGivenAgainIsTheShotWorkedOutAfresh) {
    const Bounds box{{-2, 0, -2}, {2, 0.2f, 2}};
    virtualCamera->FrameBox(box);
    auto freshCamera = [&] {
        auto* vc = scene->CreateGameObject("Fresh")->AddComponent<VirtualCamera>();
        vc->followOffset = virtualCamera->followOffset;
        vc->lookAtOffset = virtualCamera->lookAtOffset;
        vc->fieldOfView = virtualCamera->fieldOfView;
        vc->frameMarginSide = virtualCamera->frameMarginSide;
        vc->frameMarginTop = virtualCamera->frameMarginTop;
        vc->frameMarginBottom = virtualCamera->frameMarginBottom;
        vc->FrameBox(box);
        return vc;
    };
    auto same = [](const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; };
    // A body settling by far less than the offset's sum keeps, then real moves, and back.
    const Vector3 at{0.2f, 0.7f, -0.3f};
    const Vector3 targets[] = {at, at + Vector3(1e-14f, 0, 2e-9f), at + Vector3(0.5f, 0, 0), {30, 0.7f, 30},
                               at + Vector3(3e-14f, 0, -1e-9f), at};
    Vector3 previous{0, 0, 0};
    for (size_t i = 0; i < std::size(targets); ++i) {
        const Vector3 shot = virtualCamera->ShotPosition(targets[i], Aspect());
        EXPECT_TRUE(same(shot, freshCamera()->ShotPosition(targets[i], Aspect()))) << i;
        if (i == 2 || i == 3) {
            EXPECT_FALSE(same(shot, previous)) << i << ": a moved target's shot";
        }
        previous = shot;
    }
}

// A box too big for the offset's distance: the camera backs away along its line of sight just far
// enough, so the box touches the margins and still fills the width between them.
TEST_F(CameraFramingTest, ABoxTooBigIsFittedByBackingAway) {
    for (const Vector2 screen : {Vector2(540, 960), Vector2(1080, 2340)}) {
        FreshScene();
        SetUp();
        scene->input.screenSize = screen;
        const Bounds box{{-6, 0, -5}, {6, 0.2f, 5}};
        control->ResetCamera();
        virtualCamera->FrameBox(box);
        target->transform.SetPosition({-5, 0.7f, -4});
        Frames(300);
        const Vector4 e = Extent(box);
        EXPECT_NEAR(e.x, -0.9f, 2e-3f) << screen.y;
        EXPECT_NEAR(e.y, 0.9f, 2e-3f) << screen.y;
        EXPECT_GE(e.z, -0.8f - 1e-3f) << screen.y;
        EXPECT_LE(e.w, 0.6f + 1e-3f) << screen.y;
        const Vector3 back = camera->GetTransform().GetPosition() - (box.Center() + virtualCamera->followOffset);
        EXPECT_GT(glm::length(back), 1) << "backed away";
    }
}

TEST_F(CameraFramingTest, TheWinCloseUpLetsGoOfTheFloor) {
    const Bounds box{{-6, 0, -5}, {6, 0.2f, 5}};
    control->ResetCamera();
    virtualCamera->FrameBox(box);
    target->transform.SetPosition({1, 0.7f, 1});
    Frames(120);
    GameObject* body = scene->CreateGameObject("Body");
    body->transform.SetPosition({1, 0.15f, 1});
    control->CameraConcentrationOn(body, 38);
    EXPECT_FALSE(virtualCamera->IsFraming());
    Frames(300);
    ExpectNear(camera->GetTransform().GetPosition(), target->transform.GetPosition() + virtualCamera->followOffset, 1e-3f,
               "back at the follow offset");
    const ScreenPoint winner = Project(*camera, Aspect(), body->transform.GetPosition());
    EXPECT_LT(std::abs(winner.ndc.x), 1e-3f);
    EXPECT_LT(std::abs(winner.ndc.y), 0.5f) << "the winner is in the middle of the shot";
}

// A new level opens on its own floor: the reset frames the level's tiles (with the headroom
// above them) and cuts there instead of gliding from the last shot.
TEST_F(CameraFramingTest, ResetFramesTheLevelsTilesAndCutsToTheShot) {
    GameObject* level = scene->CreateGameObject("Level");
    level->AddComponent<LevelPrefab>();
    for (const Vector3& at : {Vector3(-3, 0, -2), Vector3(4, 0, 5)}) {
        GameObject* tile = scene->CreateGameObject("Tile", level);
        tile->transform.SetPosition(at);
        MeshRenderer* mesh = tile->AddComponent<MeshRenderer>();
        mesh->size = {1, 0.2f, 1};
        tile->AddComponent<Platform>()->meshRenderer = Ref<MeshRenderer>(mesh);
    }
    control->floorHeadroom = 1.5f;
    camera->GetTransform().SetPosition({50, 50, 50});
    target->transform.SetPosition({0, 0.7f, 0});
    control->ResetCamera();
    ASSERT_TRUE(virtualCamera->IsFraming());
    ExpectNear(virtualCamera->FramedBox().min, {-3.5f, -0.1f, -2.5f}, 1e-5f, "min");
    ExpectNear(virtualCamera->FramedBox().max, {4.5f, 1.6f, 5.5f}, 1e-5f, "max");
    Frames(1);
    ExpectNear(camera->GetTransform().GetPosition(), virtualCamera->ShotPosition({0, 0.7f, 0}, Aspect()), 1e-4f,
               "on the shot in one frame");

    scene->Destroy(level);
    Frames(1);
    control->ResetCamera();
    EXPECT_FALSE(virtualCamera->IsFraming()) << "no level, no floor to frame";
}

// Every shipped level at 540x960, at a tall phone's 1080x2340 and at a tablet's 1536x2048, with the
// authored camera: wherever the runner stands, every corner of every tile is on screen, the floor
// is not lost in a far-away shot, and a floor lower than the screen's room sits in its middle.
class ShippedFloorsTest : public CharacterTest {
protected:
    static nlohmann::json Content(const std::string& path) {
        std::ifstream in(std::filesystem::path(TILEFALL_CONTENT_DIR) / path);
        return nlohmann::json::parse(in);
    }
    static const nlohmann::json* Entry(const nlohmann::json& o, const char* list, const char* key,
                                       const std::string& value) {
        auto it = o.find(list);
        if (it == o.end() || !it->is_array()) return nullptr;
        for (const auto& c : *it)
            if (c.value(key, "") == value) return &c;
        return nullptr;
    }
    static const nlohmann::json* Child(const nlohmann::json& o, const std::string& name) {
        return Entry(o, "children", "name", name);
    }
    static const nlohmann::json* ComponentOf(const nlohmann::json& o, const std::string& type) {
        return Entry(o, "components", "type", type);
    }
    // The authored values of one scene component, its references left out (they name scene objects).
    void Author(Component& c, const nlohmann::json* fields) {
        ASSERT_NE(fields, nullptr) << c.TypeName();
        nlohmann::json values = *fields;
        values.erase("type");
        for (auto it = values.begin(); it != values.end();)
            it = it->is_string() && it->get<std::string>().rfind("@", 0) == 0 ? values.erase(it) : std::next(it);
        LoadErrors errors;
        FieldReader reader(values, "scene.json", "", errors, &kit.assets);
        c.Reflect(reader);
        reader.Finish();
        EXPECT_TRUE(errors.Empty()) << errors.Joined();
    }
    void SetUp() override {
        for (const char* tile : {"TileSquare", "TileHexagon", "TileTriangle"})
            if (!kit.assets.FindTemplate(tile))
                kit.assets.AddTemplate(tile, Content(std::string("templates/") + tile + ".json"));
        if (!kit.assets.FindMaterial("TileGrey")) kit.assets.AddMaterial("TileGrey", Color(0.8f, 0.8f, 0.8f));
        const nlohmann::json sceneJson = Content("scene.json");
        mainCamera = *Child(sceneJson, "MainCamera");
        rig = *Child(sceneJson, "VirtualCamera");
        service = *Child(sceneJson, "CameraRig");
        const nlohmann::json runner = Content("templates/Runner.json");
        const auto& p = Child(runner, "LookAt")->at("position");
        lookAtHeight = runner.at("position")[1].get<float>() + p[1].get<float>();
    }
    nlohmann::json mainCamera, rig, service;
    float lookAtHeight = 0;
};

// The camera's view of the world as the renderer sets it up, worked out once a frame: projecting a
// point is then one product.
struct Lens {
    Matrix4 viewProjection;
    Lens(const Camera& camera, float aspect) {
        const Transform& t = camera.GetTransform();
        const Matrix4 world =
            glm::translate(Matrix4(1), t.GetPosition()) * glm::mat4_cast(glm::normalize(t.GetRotation()));
        const Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
        viewProjection = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip) * view;
    }
    ScreenPoint operator()(const Vector3& point) const {
        const Vector4 clip = viewProjection * Vector4(point, 1);
        return {{clip.x / clip.w, clip.y / clip.w}, clip.w};
    }
};

// The tile corners that can leave the screen first. The screen's bounds are planes, so whatever
// lies between corners on screen is on screen too; on a flat floor (every tile with the same top
// and bottom) the corners over the floor's outline seen from above hold all the others between
// them. A floor that is not flat keeps every corner.
std::vector<Vector3> OutlineCorners(const std::vector<Platform*>& tiles) {
    std::vector<Vector3> all;
    for (const Platform* tile : tiles)
        for (const Vector3& c : TileCorners(*tile)) all.push_back(c);
    float low = 1e9f, high = -1e9f;
    for (const Vector3& c : all) low = std::min(low, c.y), high = std::max(high, c.y);
    // The outline from above, by Andrew's monotone chain.
    std::vector<Vector2> flat;
    for (const Vector3& c : all) flat.push_back({c.x, c.z});
    std::sort(flat.begin(), flat.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(2 * flat.size());
    size_t k = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], flat[i]) <= 1e-6f) --k;
        hull[k++] = flat[i];
    }
    for (size_t i = flat.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], flat[i]) <= 1e-6f) --k;
        hull[k++] = flat[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    constexpr float kNear = 1e-4f;
    std::vector<Vector3> kept;
    for (const Vector2& h : hull) {
        bool atLow = false, atHigh = false;
        for (const Vector3& c : all) {
            if (std::abs(c.x - h.x) > kNear || std::abs(c.z - h.y) > kNear) continue;
            kept.push_back(c);
            atLow = atLow || std::abs(c.y - low) < kNear;
            atHigh = atHigh || std::abs(c.y - high) < kNear;
        }
        if (!atLow || !atHigh) return all;
    }
    return kept;
}

// Where the runner can take the camera furthest: the tiles nearest the corners and the middles of
// the floor's edges, and its centre. The shot follows the runner by offsets clamped to the room
// the floor leaves, so it reaches its extremes there; the glides between them pass every shot on
// the way from one to the other.
std::vector<const Platform*> FarthestStands(const std::vector<Platform*>& tiles) {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Platform* t : tiles) {
        const Vector3 p = t->GetTransform().GetPosition();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    auto nearest = [&](float x, float z) {
        const Platform* best = tiles.front();
        float bestD = 1e30f;
        for (const Platform* t : tiles) {
            const Vector3 p = t->GetTransform().GetPosition();
            const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
            if (d < bestD) bestD = d, best = t;
        }
        return best;
    };
    const float midX = 0.5f * (minX + maxX), midZ = 0.5f * (minZ + maxZ);
    // Round the outline, then across both diagonals, from and back to the centre.
    const Vector2 route[] = {{midX, midZ}, {minX, minZ}, {midX, minZ}, {maxX, minZ}, {maxX, midZ}, {maxX, maxZ},
                             {midX, maxZ}, {minX, maxZ}, {minX, midZ}, {minX, minZ}, {maxX, maxZ}, {midX, midZ},
                             {maxX, minZ}, {minX, maxZ}, {midX, midZ}};
    std::vector<const Platform*> out;
    for (const Vector2& r : route) out.push_back(nearest(r.x, r.y));
    return out;
}

TEST_F(ShippedFloorsTest, EveryTileStaysOnScreenWhereverTheRunnerStands) {
    std::vector<std::filesystem::path> levels;
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TILEFALL_CONTENT_DIR) / "levels"))
        if (f.path().extension() == ".json") levels.push_back(f.path());
    std::sort(levels.begin(), levels.end());
    ASSERT_GE(levels.size(), 20u);
    // A 9:16 phone, a tall 9:19.5 one and a 3:4 tablet, which sees the smallest floors at the
    // camera's own distance, not filling its width.
    const struct {
        Vector2 screen;
        float leastWidth;  // of the screen's, from -1 to 1
    } shapes[] = {{{540, 960}, 1.6f}, {{1080, 2340}, 1.6f}, {{1536, 2048}, 1.4f}};
    for (const auto& [screen, leastWidth] : shapes) {
        for (const auto& file : levels) {
            const std::string name = file.stem().string() + " at " + std::to_string(int(screen.x)) + "x" +
                                     std::to_string(int(screen.y));
            FreshScene();
            scene->input.screenSize = screen;
            CameraControl* control = MakeCamera(true);
            Author(*camera, ComponentOf(mainCamera, "Camera"));
            Author(*virtualCamera, ComponentOf(rig, "VirtualCamera"));
            Author(*control, ComponentOf(service, "CameraControl"));
            // The level's floor alone, under a level definition, as the level copy holds it.
            std::ifstream in(file);
            const nlohmann::json level = nlohmann::json::parse(in);
            nlohmann::json floor;
            for (const auto& c : level.at("children"))
                if (ComponentOf(c, "FloorGenerator")) floor = c;
            ASSERT_FALSE(floor.is_null()) << name;
            const Template* tpl = kit.assets.AddTemplate(
                "Floor " + name, {{"name", "Level"}, {"components", {{{"type", "LevelPrefab"}}}}, {"children", {floor}}});
            GameObject* root = Instantiate(*scene, *tpl);
            ASSERT_NE(root, nullptr) << name;
            std::vector<Platform*> tiles;
            root->GetComponentsInChildren<Platform>(tiles);
            ASSERT_GE(tiles.size(), 25u) << name;
            const std::vector<Vector3> outline = OutlineCorners(tiles);
            // What is framed with the floor: the room above it for the runners and their name tags.
            std::vector<Vector3> raised;
            for (Vector3 c : outline) raised.push_back(c + Vector3(0, control->floorHeadroom, 0));

            GameObject* lookAt = scene->CreateGameObject("LookAt");
            control->lookAtPoint = Ref<GameObject>(lookAt);
            const float aspect = screen.x / screen.y;
            float widest = 0;
            int outside = 0;
            // The room under the task panel that the authored margins leave, from -1 to 1.
            const float roomTop = 1 - 2 * virtualCamera->frameMarginTop;
            const float roomBottom = -1 + 2 * virtualCamera->frameMarginBottom;
            float worstOffCentre = 0;
            auto look = [&](bool settled) {
                const Lens lens(*camera, aspect);
                float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
                for (const Vector3& corner : outline) {
                    const ScreenPoint p = lens(corner);
                    const bool on = p.depth > 0 && std::abs(p.ndc.x) <= 1 && std::abs(p.ndc.y) <= 1;
                    if (!on && ++outside <= 3)
                        ADD_FAILURE() << name << ": a corner of the floor is off screen at (" << p.ndc.x << ", "
                                      << p.ndc.y << ")";
                    left = std::min(left, p.ndc.x), right = std::max(right, p.ndc.x);
                    low = std::min(low, p.ndc.y), high = std::max(high, p.ndc.y);
                }
                widest = std::max(widest, right - left);
                for (const Vector3& r : raised) high = std::max(high, lens(r).ndc.y);
                // A floor lower than the room is framed in its middle, not left against the panel
                // or the bottom with empty water on the other side.
                if (settled && (high - low) * 1.3f < roomTop - roomBottom)
                    worstOffCentre = std::max(worstOffCentre, std::abs(0.5f * (high + low) - 0.5f * (roomTop + roomBottom)) /
                                                                  (high - low));
            };
            auto standOn = [&](const Platform* tile) {
                const Vector3 at = tile->GetTransform().GetPosition();
                lookAt->transform.SetPosition({at.x, at.y + lookAtHeight, at.z});
            };
            const std::vector<const Platform*> route = FarthestStands(tiles);
            standOn(route.front());
            control->ResetCamera();
            // Every frame of the glide from one stand to the next counts, not only where the camera
            // settles; then the settled shot itself.
            for (const Platform* stand : route) {
                standOn(stand);
                for (int frame = 0; frame < 40; ++frame) {
                    Frames(1);
                    look(false);
                }
                virtualCamera->Cut();
                Frames(1);
                look(true);
            }
            EXPECT_EQ(outside, 0) << name;
            EXPECT_GT(widest, leastWidth) << name << ": the floor is lost in a far-away shot";
            EXPECT_LT(worstOffCentre, 0.2f) << name << ": the floor slides too far from the middle of the room";
        }
    }
}

}  // namespace
}  // namespace tf::characters_test
