// Name tags: they stay with the runner's body (into the water, too), face the camera however the
// body turns, carry a plate sized to the name, and spread upwards when they would cover each other
// on screen — but not for a runner falling past, nor for a hidden tag.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <set>

#include "characters/CharacterKit.h"
#include "characters/Enemy.h"
#include "characters/PlayerNameIndicator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf::characters_test {
namespace {

// A screen rectangle in pixels.
struct ScreenRect {
    Vector2 min, max;
    bool Overlaps(const ScreenRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class NameTagTest : public CharacterTest {
protected:
    NameTagTest() {
        for (int ratio = 2; ratio <= 6; ++ratio) {
            const std::string name = "tag-plate-" + std::to_string(ratio);
            Sprite* s = kit.assets.FindSprite(name);
            if (!s) s = kit.assets.AddSprite(name, 64 * ratio, 64);
            plates.push_back(s);
        }
    }

    struct Tag {
        GameObject* body = nullptr;
        GameObject* object = nullptr;
        PlayerNameIndicator* indicator = nullptr;
        Image* plate = nullptr;
    };

    // A runner's body at `at` with its tag 1.4 above it, both under one root, as in the game.
    Tag MakeTag(const Vector3& at, const std::string& name) {
        Tag t;
        GameObject* root = scene->CreateGameObject("Runner");
        t.body = scene->CreateGameObject("Body", root);
        t.body->transform.SetLocalPosition(at);
        t.object = scene->CreateGameObject("NameTag", root);
        t.object->transform.SetLocalPosition(at + Vector3(0, 1.4f, 0));
        CanvasGroup* group = t.object->AddComponent<CanvasGroup>();
        Text* text = t.object->AddComponent<Text>();
        text->text = name;
        text->fontSize = 0.3f;
        t.plate = scene->CreateGameObject("Plate", t.object)->AddComponent<Image>();
        auto indicator = std::make_unique<PlayerNameIndicator>();
        indicator->PlayerIndicator = Ref<CanvasGroup>(group);
        indicator->plate = Ref<Image>(t.plate);
        indicator->plateSprites = plates;
        t.indicator = indicator.get();
        t.body->AttachComponent(std::move(indicator));
        return t;
    }

    // The plate's rectangle on a 540×960 screen, projected the way the renderer projects.
    ScreenRect OnScreen(const Tag& t) const {
        const Transform& c = camera->GetTransform();
        const Matrix4 world = glm::translate(Matrix4(1), c.GetPosition()) * glm::mat4_cast(c.GetRotation());
        const Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
        const Matrix4 proj = glm::perspective(glm::radians(camera->fieldOfView), 540.0f / 960.0f, 0.3f, 1000.0f);
        const Matrix4 plate = t.plate->GetTransform().LocalToWorld();
        ScreenRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (Vector2 corner : {Vector2(-0.35f, -0.35f), Vector2(0.35f, -0.35f), Vector2(0.35f, 0.35f), Vector2(-0.35f, 0.35f)}) {
            const Vector4 clip = proj * view * plate * Vector4(corner.x, corner.y, 0, 1);
            const Vector2 px((clip.x / clip.w * 0.5f + 0.5f) * 540, (clip.y / clip.w * 0.5f + 0.5f) * 960);
            r.min = glm::min(r.min, px);
            r.max = glm::max(r.max, px);
        }
        return r;
    }

    static Vector3 Base(const Tag& t) { return t.body->transform.GetPosition() + Vector3(0, 1.4f, 0); }
    float Row() const { return PlayerNameIndicator::PlateSize("Elena").y * 0.3f; }

    std::vector<Sprite*> plates;
};

TEST_F(NameTagTest, TheTagStaysWithTheBodyAndFacesTheCamera) {
    MakeCamera();
    Tag t = MakeTag({2, 0.3f, 1}, "Elena");
    const Quaternion facing = LookRotation(camera->GetTransform().Forward());
    // The body sinks and turns, the root it hangs from stays: the tag goes with the body, upright.
    for (int i = 1; i <= 5; ++i) {
        t.body->transform.SetPosition({2, 0.3f - 0.8f * static_cast<float>(i), 1});
        t.body->transform.SetRotation(FromEuler({0, 70.0f * static_cast<float>(i), 30}));
        Frames(1);
        ExpectNear(t.object->transform.GetPosition(), Base(t), 1e-5f, "frame " + std::to_string(i));
        ExpectSameRotation(t.object->transform.GetRotation(), facing, 1e-5f, "frame " + std::to_string(i));
    }
    EXPECT_LT(t.object->transform.GetPosition().y, -1.0f) << "under the floor with its body";

    // A camera that moves on is followed.
    camera->GetTransform().SetRotation(FromEuler({30, 20, 0}));
    Frames(1);
    ExpectSameRotation(t.object->transform.GetRotation(), LookRotation(camera->GetTransform().Forward()), 1e-5f);
}

TEST_F(NameTagTest, ThePlateFitsTheNameAndLiesBehindIt) {
    MakeCamera();
    Tag t = MakeTag({5, 0.3f, 2}, "");
    Frames(1);
    EXPECT_FALSE(t.plate->GetGameObject()->activeSelf()) << "no name, no plate";

    struct Case {
        const char* name;
        int ratio;  // of the plate picture chosen
    };
    const Case cases[] = {{"Al", 2}, {"You", 2}, {"Kipsy", 3}, {"Elena", 3}, {"Maximilian", 5}, {"WWWWWWWWWWWW", 6}};
    float lastWidth = 0;
    for (const Case& c : cases) {
        t.object->GetComponent<Text>()->text = c.name;
        Frames(1);
        ASSERT_TRUE(t.plate->GetGameObject()->activeSelf()) << c.name;
        EXPECT_EQ(t.plate->sprite, plates[static_cast<size_t>(c.ratio - 2)]) << c.name;
        const Transform& p = t.plate->GetTransform();
        const float width = p.GetLossyScale().x * 0.7f;
        EXPECT_GE(width, lastWidth) << c.name << ": a longer name, a wider plate";
        lastWidth = width;
        EXPECT_GT(width, PlayerNameIndicator::TextWidth(c.name) * 0.3f) << c.name;
        EXPECT_NEAR(p.GetLocalPosition().x, 0, 1e-6f) << c.name << ": centred under the name";
        // Labels are drawn farthest first: the plate must be farther from the camera than its text,
        // even off to the side of the screen.
        const Vector3 eye = camera->GetTransform().GetPosition();
        EXPECT_GT(SqrLength(p.GetPosition() - eye), SqrLength(t.object->transform.GetPosition() - eye)) << c.name;
        EXPECT_GT(glm::dot(p.GetPosition() - t.object->transform.GetPosition(), camera->GetTransform().Forward()), 0);
    }
    // Wide letters make a wider plate than narrow ones of the same count.
    EXPECT_GT(PlayerNameIndicator::PlateSize("MWMW").x, PlayerNameIndicator::PlateSize("ilil").x);
}

TEST_F(NameTagTest, TagsThatMeetOnScreenSpreadAndComeBackWhenTheRunnersPart) {
    MakeCamera();
    Tag a = MakeTag({0, 0.3f, 0}, "Elena");
    Tag b = MakeTag({0.35f, 0.3f, 0.2f}, "Kipsy");
    Frames(1);
    ASSERT_TRUE(OnScreen(a).Overlaps(OnScreen(b))) << "the case needs names that collide";
    Frames(60);
    EXPECT_FALSE(OnScreen(a).Overlaps(OnScreen(b)));
    // One of them moved up by one row along its own up axis, the other kept its place.
    const float lifts[] = {a.indicator->spreadLift, b.indicator->spreadLift};
    EXPECT_NEAR(std::max(lifts[0], lifts[1]), Row() + 0.12f * 0.3f, 1e-3f);
    EXPECT_EQ(std::min(lifts[0], lifts[1]), 0.0f);
    const Tag& up = lifts[0] > 0 ? a : b;
    ExpectNear(up.object->transform.GetPosition(), Base(up) + up.object->transform.Up() * std::max(lifts[0], lifts[1]),
               1e-4f);

    // They part: both tags settle back over their own bodies.
    b.body->transform.SetPosition({4, 0.3f, 0.2f});
    Frames(60);
    EXPECT_EQ(a.indicator->spreadLift, 0.0f);
    EXPECT_EQ(b.indicator->spreadLift, 0.0f);
    ExpectNear(a.object->transform.GetPosition(), Base(a), 1e-5f);
    ExpectNear(b.object->transform.GetPosition(), Base(b), 1e-5f);
}

TEST_F(NameTagTest, AClumpOfRunnersGetsOneRowEach) {
    MakeCamera();
    std::vector<Tag> tags;
    for (const char* name : {"Elena", "Kipsy", "Ines", "Max"}) tags.push_back(MakeTag({0.1f * tags.size(), 0.3f, 0}, name));
    Frames(90);
    for (size_t i = 0; i < tags.size(); ++i)
        for (size_t j = i + 1; j < tags.size(); ++j)
            EXPECT_FALSE(OnScreen(tags[i]).Overlaps(OnScreen(tags[j]))) << i << " and " << j;
    std::set<int> rows;
    for (const Tag& t : tags) rows.insert(static_cast<int>(std::lround(t.indicator->spreadLift / (Row() + 0.036f))));
    EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3}));
}

// Tags level on screen give way in the order they were switched on: the first keeps its place.
TEST_F(NameTagTest, TagsLevelOnScreenMakeRoomInTheOrderTheyCame) {
    MakeCamera();
    std::vector<Tag> tags;
    for (const char* name : {"Max", "Elena", "Kipsy"}) tags.push_back(MakeTag({0.2f, 0.3f, 0}, name));
    Frames(90);
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_NEAR(tags[i].indicator->spreadLift, static_cast<float>(i) * (Row() + 0.036f), 1e-3f) << i;
}

TEST_F(NameTagTest, AFallingRunnerOrAHiddenTagPushesNobody) {
    MakeCamera();
    Tag standing = MakeTag({0, 0.3f, 0}, "Elena");
    Tag falling = MakeTag({0.2f, 4.0f, 0}, "Kipsy");
    Tag hidden = MakeTag({0.1f, 0.3f, 0}, "Ines");
    hidden.indicator->IsEnabled = false;
    Frames(2);
    ASSERT_FALSE(OnScreen(standing).Overlaps(OnScreen(falling)));
    bool crossed = false;
    for (int i = 0; i < 40; ++i) {
        falling.body->transform.SetPosition(falling.body->transform.GetPosition() - Vector3(0, 0.1f, 0));  // 6 units/s
        Frames(1);
        crossed = crossed || OnScreen(standing).Overlaps(OnScreen(falling));
        EXPECT_EQ(standing.indicator->spreadLift, 0.0f) << "frame " << i;
        EXPECT_EQ(falling.indicator->spreadLift, 0.0f) << "frame " << i;
    }
    EXPECT_TRUE(crossed) << "the fall passed over the standing runner's tag";
    EXPECT_FALSE(hidden.object->activeSelf());

    // The same two standing together do spread: the fall alone kept them apart.
    falling.body->transform.SetPosition({0.2f, 0.3f, 0});
    Frames(60);
    EXPECT_GT(standing.indicator->spreadLift + falling.indicator->spreadLift, Row());
}

// The game's own runners: the computer runner's tag hangs from its body, the player's from its
// root, and both carry their plates.
TEST_F(NameTagTest, TheGameRunnersTagsGoWithTheirBodies) {
    Assets assets;
    assets.AddConfig(std::make_unique<GameConfig>());
    LoadErrors loadErrors;
    assets.Load(TILEFALL_CONTENT_DIR, loadErrors);
    ASSERT_TRUE(loadErrors.Empty()) << loadErrors.Joined();
    MakeCamera();
    const Quaternion facing = LookRotation(camera->GetTransform().Forward());

    const Template* enemyTemplate = assets.FindTemplate("EnemyRunner");
    ASSERT_NE(enemyTemplate, nullptr);
    LoadErrors errors;
    GameObject* runner = Instantiate(*scene, *enemyTemplate, SpawnOptions{}, &errors);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();
    Enemy* enemy = runner->GetComponent<Enemy>();
    enemy->SetIndicator("Elena");
    runner->transform.SetPosition({1, 0.3f, 2});
    GameObject* body = enemy->enemyRb->GetGameObject();
    GameObject* tag = enemy->enemyIndicator->GetGameObject();
    const Vector3 above = tag->transform.GetPosition() - body->transform.GetPosition();
    EXPECT_GT(above.y, 1.0f);
    // Nothing holds the body up: it drops, the root does not.
    Frames(40);
    const Vector3 bodyAt = body->transform.GetPosition();
    EXPECT_LT(bodyAt.y, -0.5f);
    EXPECT_NEAR(runner->transform.GetPosition().y, 0.3f, 1e-5f);
    ExpectNear(tag->transform.GetPosition(), bodyAt + above, 1e-4f);
    ExpectSameRotation(tag->transform.GetRotation(), facing, 1e-5f);
    Image* enemyPlate = tag->FindChild("Plate")->GetComponent<Image>();
    EXPECT_EQ(enemyPlate->sprite, assets.FindSprite("tag-plate-3"));

    const Template* playerTemplate = assets.FindTemplate("Runner");
    ASSERT_NE(playerTemplate, nullptr);
    GameObject* player = Instantiate(*scene, *playerTemplate, SpawnOptions{}, &errors);
    ASSERT_NE(player, nullptr);
    GameObject* you = player->FindChild("NameTag");
    // Turned to the camera on a win, or towards the last word tile: the tag stays square on.
    player->transform.SetPosition({-3, 0.15f, 0});
    player->transform.SetRotation(FromEuler({0, 180, 0}));
    Frames(1);
    ExpectNear(you->transform.GetPosition(), player->transform.GetPosition() + Vector3(0, 1.4f, 0), 1e-4f);
    ExpectSameRotation(you->transform.GetRotation(), facing, 1e-5f);
    EXPECT_EQ(you->FindChild("Plate")->GetComponent<Image>()->sprite, assets.FindSprite("tag-plate-2"));
    scene.reset();  // before the assets it was built from
}

// The tag's text is kept between frames, yet a replaced text, or a tag swapped for another, is
// the one read from then on.
TEST_F(NameTagTest, TheTagReadsTheTextItHasNow) {
    Tag t = MakeTag({0, 0, 0}, "Ann");
    Text* first = t.object->GetComponent<Text>();
    EXPECT_EQ(t.indicator->TagText(), first);
    scene->Destroy(first);
    Frames(1);
    EXPECT_EQ(t.indicator->TagText(), nullptr);
    Text* second = t.object->AddComponent<Text>();
    second->text = "Bo";
    EXPECT_EQ(t.indicator->TagText(), second);
    Tag other = MakeTag({3, 0, 0}, "Cy");
    t.indicator->PlayerIndicator = other.indicator->PlayerIndicator;
    EXPECT_EQ(t.indicator->TagText(), other.object->GetComponent<Text>());
}

}  // namespace
}  // namespace tf::characters_test
