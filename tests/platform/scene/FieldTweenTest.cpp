// Tweens of a field behind a weak handle: the three ways of naming the field, and what happens to a
// tween whose object is destroyed under it or whose owner goes.
#include "platform/tween/FieldTween.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace tf {

namespace {

class Gauge : public Component {
public:
    float level = 0;
    Vector2 offset{0, 0};
    Color tint = Color::White();
    float Level() const { return level; }
    void SetLevel(float v) {
        level = v;
        ++writes;
    }
    int writes = 0;
};

class FieldTweenTest : public testing::Test {
protected:
    void SetUp() override {
        object = scene.CreateGameObject("gauge");
        gauge = object->AddComponent<Gauge>();
        owner = scene.CreateGameObject("owner")->AddComponent<Gauge>();
    }
    void Advance(float seconds) { scene.Tweens().Update(seconds, seconds); }

    Scene scene;
    GameObject* object = nullptr;
    Gauge* gauge = nullptr;
    Gauge* owner = nullptr;
};

TEST_F(FieldTweenTest, MemberAccessorAndPropertyFormsDriveTheirField) {
    const Ref<Gauge> ref(gauge);
    TweenField(scene.Tweens(), ref, &Gauge::offset, Vector2(4, -2), 1)->SetEase(Ease::Linear);
    TweenField(scene.Tweens(), ref, [](Gauge& g) -> float& { return g.tint.a; }, 0.0f, 1)->SetEase(Ease::Linear);
    TweenField(scene.Tweens(), ref, &Gauge::Level, &Gauge::SetLevel, 8.0f, 1)->SetEase(Ease::Linear);
    TweenField(scene.Tweens(), Ref<GameObject>(object), kLocalScale, Vector3(3, 3, 3), 1)->SetEase(Ease::Linear);
    TweenField(scene.Tweens(), ref, kLocalRotation, FromEuler({0, 90, 0}), 1)->SetEase(Ease::Linear);

    Advance(0.5f);
    EXPECT_FLOAT_EQ(gauge->offset.x, 2);
    EXPECT_FLOAT_EQ(gauge->offset.y, -1);
    EXPECT_FLOAT_EQ(gauge->tint.a, 0.5f);
    EXPECT_FLOAT_EQ(gauge->tint.r, 1);  // only the named component of the colour moves
    EXPECT_FLOAT_EQ(gauge->level, 4);
    EXPECT_EQ(gauge->writes, 1);
    EXPECT_FLOAT_EQ(object->transform.GetLocalScale().y, 2);
    EXPECT_NEAR(ToEuler(object->transform.GetLocalRotation()).y, 45, 1e-3f);

    Advance(0.5f);
    EXPECT_EQ(gauge->offset, Vector2(4, -2));
    EXPECT_EQ(gauge->level, 8);
    EXPECT_EQ(object->transform.GetLocalScale(), Vector3(3, 3, 3));
}

TEST_F(FieldTweenTest, DestroyedObjectIsNeitherReadNorWritten) {
    // Owned by another component, so only the handle can stop it.
    auto tween = TweenField(scene.Tweens(), Ref<Gauge>(gauge), &Gauge::Level, &Gauge::SetLevel, 10.0f, 1);
    tween->SetEase(Ease::Linear).SetOwner(owner->OwnerId());
    Advance(0.5f);
    ASSERT_FLOAT_EQ(gauge->level, 5);
    ASSERT_EQ(gauge->writes, 1);

    scene.DestroyImmediate(object);  // freed at the end of the next frame; until then readable here
    Advance(0.25f);
    EXPECT_EQ(gauge->level, 5);
    EXPECT_EQ(gauge->writes, 1);
    Advance(0.5f);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(gauge->writes, 1);
    scene.Frame(0.01f);
    Advance(0.5f);  // nothing left that could touch the freed object
}

TEST_F(FieldTweenTest, TweenStartingAfterItsObjectWentStartsAtItsEnd) {
    auto tween = TweenField(scene.Tweens(), Ref<Gauge>(gauge), &Gauge::Level, &Gauge::SetLevel, 10.0f, 1);
    float seen = -1;
    tween->SetDelay(0.5f).SetOwner(owner->OwnerId()).OnUpdate([&] { seen = 0; });
    scene.DestroyImmediate(object);
    Advance(0.75f);
    Advance(1);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(seen, 0);  // it played, writing nowhere
    EXPECT_EQ(gauge->writes, 0);
}

TEST_F(FieldTweenTest, OwnerAndTargetKillIt) {
    auto byOwner = TweenField(scene.Tweens(), Ref<Gauge>(gauge), &Gauge::offset, Vector2(1, 1), 1);
    byOwner->SetOwner(owner->OwnerId());
    auto byTarget = TweenField(scene.Tweens(), Ref<GameObject>(object), kLocalScale, Vector3(2, 2, 2), 1);
    byTarget->SetTarget(&object->transform);
    Advance(0.25f);

    scene.DestroyImmediate(owner->GetGameObject());
    EXPECT_FALSE(byOwner->IsActive());
    EXPECT_EQ(scene.Tweens().KillByTarget(&object->transform), 1);
    EXPECT_FALSE(byTarget->IsActive());

    const Vector2 offset = gauge->offset;
    const Vector3 scale = object->transform.GetLocalScale();
    Advance(1);
    EXPECT_EQ(gauge->offset, offset);
    EXPECT_EQ(object->transform.GetLocalScale(), scale);
    EXPECT_FALSE(byOwner->IsComplete());
}

}  // namespace
}  // namespace tf
