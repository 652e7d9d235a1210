// The effects pool: filled once, first free entry taken, requests dropped when the pool is used
// up, letter highlights handed back after two seconds, everything at rest after a level start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arena/ThemeManager.h"
#include "core/Singleton.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"
#include "presentation/PresentationKit.h"
#include "presentation/VFXManager.h"
#include "presentation/VFXMeshLocator.h"

namespace tf::presentation_test {
namespace {

// Exact in binary, so frame counts add up to whole seconds: 16 frames make one second.
constexpr float kFrame = 1.0f / 16;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

ParticleSystem* Particles(const Ref<GameObject>& effect) { return effect->GetComponent<ParticleSystem>(); }
ParticleSystem* SecondChildParticles(const Ref<GameObject>& effect) {
    return effect->GetChild(1)->GetComponent<ParticleSystem>();
}

class VFXManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kit& kit = TheKit();
        scene.CreateGameObject("Theme")->AddComponent<ThemeManager>();
        root = Instantiate(scene, *kit.vfxService);
        ASSERT_NE(root, nullptr);
        vfx = root->GetComponent<VFXManager>();
        ASSERT_NE(vfx, nullptr);
        ASSERT_EQ(vfx->highlightEffectContainer.size(), size_t(Kit::kCapacity));
    }

    GameObject* MakeTile(const Vector3& position) {
        GameObject* t = Instantiate(scene, *TheKit().tile);
        t->transform.SetPosition(position);
        return t;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kFrame + 0.5f)); }

    // What a request could change on a highlight.
    struct HighlightState {
        bool active;
        Vector3 position;
        Vector3 scale;
        const GameObject* followed;
        float speed;
        bool operator==(const HighlightState&) const = default;
    };
    std::vector<HighlightState> Highlights() const {
        std::vector<HighlightState> out;
        for (const auto& h : vfx->highlightEffectContainer) {
            const VFXMeshLocator* locator = h->GetComponent<VFXMeshLocator>();
            out.push_back({h->activeSelf(), h->transform.GetPosition(), h->transform.GetLocalScale(),
                           locator ? locator->platform.Get() : nullptr, Particles(h)->simulationSpeed});
        }
        return out;
    }

    Scene scene;
    GameObject* root = nullptr;
    VFXManager* vfx = nullptr;
};

TEST_F(VFXManagerTest, PoolsAreFilledOnceAtTheOriginUnderTheService) {
    const size_t objectsAfterCreation = scene.ObjectCount();
    struct Pool {
        const char* name;
        const std::vector<Ref<GameObject>>& entries;
    };
    for (const Pool& pool :
         {Pool{"highlight", vfx->highlightEffectContainer}, Pool{"splash", vfx->splashEffectContainer},
          Pool{"coin", vfx->coinCollectedEffectContainer}}) {
        ASSERT_EQ(pool.entries.size(), size_t(Kit::kCapacity)) << pool.name;
        for (size_t i = 0; i < pool.entries.size(); ++i) {
            ASSERT_TRUE(pool.entries[i]) << pool.name << " " << i;
            EXPECT_EQ(pool.entries[i]->GetParent(), root) << pool.name << " " << i;
            // The service itself stands away from the origin; its effects do not.
            ExpectNear(pool.entries[i]->transform.GetPosition(), Vectors::Zero, pool.name);
            for (size_t j = 0; j < i; ++j) EXPECT_NE(pool.entries[j].Get(), pool.entries[i].Get()) << pool.name;
        }
    }
    EXPECT_EQ(vfx->highlightEffectContainer[0]->name, "Highlight");
    EXPECT_EQ(vfx->splashEffectContainer[0]->name, "Splash");
    EXPECT_EQ(vfx->coinCollectedEffectContainer[0]->name, "Sparkle");
    ASSERT_TRUE(vfx->confetti);
    EXPECT_EQ(vfx->confetti->GetGameObject()->name, "Confetti");

    // Play creates no effects: only the small locators come and go.
    GameObject* tile = MakeTile({1, 0, 1});
    const size_t withTile = scene.ObjectCount();
    EXPECT_EQ(withTile, objectsAfterCreation + 3);  // the tile and its two children
    vfx->SetHighlightEffect(tile->transform);
    vfx->SetHighlightTemporaryEffect({2, 0, 2});
    vfx->SetSplashEffect({0, 0, 0});
    vfx->SetCoinCollectedEffect({0, 0, 0});
    vfx->EmitConfetti();
    Run(40);
    vfx->VFXToDeffault();
    Run(1);
    EXPECT_EQ(scene.ObjectCount(), withTile);
}

TEST_F(VFXManagerTest, HighlightSitsOnTheTileAndStaysOnTopWhileItGrows) {
    GameObject* tile = MakeTile({3, 0, -2});
    vfx->SetHighlightEffect(tile->transform);
    const Ref<GameObject>& highlight = vfx->highlightEffectContainer[0];
    ASSERT_TRUE(highlight->activeSelf());
    VFXMeshLocator* locator = highlight->GetComponent<VFXMeshLocator>();
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->VFX.Get(), highlight.Get());
    EXPECT_EQ(locator->platform.Get(), tile);
    EXPECT_EQ(locator->centerPointVFX.Get(), tile->GetChild(0));
    EXPECT_EQ(locator->platformMesh.Get(), tile->GetComponent<MeshRenderer>());
    // Not a bonus level: the pool's own size.
    ExpectNear(highlight->transform.GetLocalScale(), Vector3(Kit::kHighlightScale), "scale");

    // The centre point lies 0.25 along the tile's x and 0.5 along its y, which lies along world −z.
    Run(1);
    ExpectNear(highlight->transform.GetPosition(), {3.25f, 0.1f + 0.02f, -2.5f}, "on the flat tile");

    // The tile grows along its local z, which points up: its top rises from 0.1 to 0.3.
    for (float z : {1.5f, 2.0f, 3.0f}) {
        tile->transform.SetLocalScale({tile->transform.GetLocalScale().x, tile->transform.GetLocalScale().y, z});
        Run(1);
        ExpectNear(highlight->transform.GetPosition(), {3.25f, 0.1f * z + 0.02f, -2.5f},
                   "scale z " + std::to_string(z));
    }
    // It follows a moving tile too.
    tile->transform.SetPosition({-1, 0.5f, 4});
    Run(1);
    ExpectNear(highlight->transform.GetPosition(), {-0.75f, 0.5f + 0.3f + 0.02f, 3.5f}, "moved tile");

    // Once the tile is gone the highlight stays where it was.
    scene.DestroyImmediate(tile);
    Run(2);
    ExpectNear(highlight->transform.GetPosition(), {-0.75f, 0.82f, 3.5f}, "tile destroyed");
}

TEST_F(VFXManagerTest, HighlightsAreTakenInPoolOrderAndAFullPoolDropsRequests) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < Kit::kCapacity + 1; ++i) tiles.push_back(MakeTile({float(i) * 2, 0, 0}));
    for (int i = 0; i < Kit::kCapacity; ++i) {
        vfx->SetHighlightEffect(tiles[i]->transform);
        const Ref<GameObject>& h = vfx->highlightEffectContainer[i];
        ASSERT_TRUE(h->activeSelf()) << i;
        ASSERT_EQ(h->GetComponent<VFXMeshLocator>()->platform.Get(), tiles[i]) << i;
    }
    Run(1);
    const std::vector<HighlightState> before = Highlights();
    const size_t pendingBefore = scene.Delays().PendingCount();

    vfx->SetHighlightEffect(tiles.back()->transform);
    vfx->SetHighlightTemporaryEffect({10, 10, 10});
    EXPECT_EQ(scene.Delays().PendingCount(), pendingBefore);  // no removal scheduled either
    for (const auto& h : vfx->highlightEffectContainer) {
        std::vector<VFXMeshLocator*> locators;
        h->GetComponentsInChildren<VFXMeshLocator>(locators, true);
        EXPECT_EQ(locators.size(), 1u);
    }
    Run(3 * 16);
    EXPECT_EQ(Highlights(), before);
}

TEST_F(VFXManagerTest, LetterHighlightPlaysFastThenFadesAndIsFreeAfterTwoSeconds) {
    const Ref<GameObject>& highlight = vfx->highlightEffectContainer[0];
    vfx->SetHighlightTemporaryEffect({1, 2, 3});
    ASSERT_TRUE(highlight->activeSelf());
    ExpectNear(highlight->transform.GetPosition(), {1, 2, 3}, "placed");
    EXPECT_EQ(Particles(highlight)->simulationSpeed, 3);
    EXPECT_EQ(SecondChildParticles(highlight)->simulationSpeed, 3);
    EXPECT_TRUE(Particles(highlight)->IsPlaying());

    // A second letter right after takes the next entry.
    vfx->SetHighlightTemporaryEffect({4, 5, 6});
    ASSERT_TRUE(vfx->highlightEffectContainer[1]->activeSelf());
    ExpectNear(vfx->highlightEffectContainer[1]->transform.GetPosition(), {4, 5, 6}, "second");

    Run(15);  // just under a second
    EXPECT_TRUE(Particles(highlight)->IsPlaying());
    EXPECT_EQ(Particles(highlight)->simulationSpeed, 3);
    Run(1);  // one second: emission stops, normal speed again, still shown
    EXPECT_FALSE(Particles(highlight)->IsPlaying());
    EXPECT_FALSE(SecondChildParticles(highlight)->IsPlaying());
    EXPECT_EQ(Particles(highlight)->simulationSpeed, 1);
    EXPECT_EQ(SecondChildParticles(highlight)->simulationSpeed, 1);
    EXPECT_TRUE(highlight->activeSelf());
    Run(15);  // just under two seconds: still taken
    EXPECT_TRUE(highlight->activeSelf());
    Run(1);
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_FALSE(vfx->highlightEffectContainer[1]->activeSelf());

    // Free again: the next request takes the first entry once more.
    GameObject* tile = MakeTile({0, 0, 0});
    vfx->SetHighlightEffect(tile->transform);
    EXPECT_TRUE(highlight->activeSelf());
    EXPECT_NE(highlight->GetComponent<VFXMeshLocator>(), nullptr);
    EXPECT_FALSE(vfx->highlightEffectContainer[1]->activeSelf());
}

// Splashes and coin sparkles: the first entry not playing, two quick requests use two entries,
// a finished effect is free again.
TEST_F(VFXManagerTest, SplashesAndSparklesUseTheFirstEntryNotPlaying) {
    struct Case {
        const char* name;
        const std::vector<Ref<GameObject>>* pool;
        std::function<void(const Vector3&)> place;
        float lift;          // how far above the requested point the effect shows
        int framesToFinish;  // the effect's duration
    };
    const Case cases[] = {
        {"splash", &vfx->splashEffectContainer, [this](const Vector3& p) { vfx->SetSplashEffect(p); }, 0.4f, 16},
        {"coin", &vfx->coinCollectedEffectContainer, [this](const Vector3& p) { vfx->SetCoinCollectedEffect(p); }, 0,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vfx->VFXToDeffault();
        const auto& pool = *c.pool;
        c.place({1, -1, 2});
        Run(1);
        c.place({3, -1, 4});
        ASSERT_TRUE(Particles(pool[0])->IsPlaying());
        ASSERT_TRUE(Particles(pool[1])->IsPlaying());
        EXPECT_FALSE(Particles(pool[2])->IsPlaying());
        ExpectNear(pool[0]->transform.GetPosition(), {1, -1 + c.lift, 2}, "first");
        ExpectNear(pool[1]->transform.GetPosition(), {3, -1 + c.lift, 4}, "second");

        // The first one finishes a frame before the second: the next request reuses it.
        Run(c.framesToFinish - 1);
        ASSERT_FALSE(Particles(pool[0])->IsPlaying());
        ASSERT_TRUE(Particles(pool[1])->IsPlaying());
        c.place({7, -1, 7});
        ExpectNear(pool[0]->transform.GetPosition(), {7, -1 + c.lift, 7}, "reused");
        EXPECT_TRUE(Particles(pool[0])->IsPlaying());
        EXPECT_FALSE(Particles(pool[2])->IsPlaying());

        // With every entry playing a further request changes nothing.
        c.place({8, 0, 8});
        ASSERT_TRUE(Particles(pool[2])->IsPlaying());
        c.place({9, 9, 9});
        for (size_t i = 0; i < pool.size(); ++i)
            EXPECT_GT(glm::distance(pool[i]->transform.GetPosition(), Vector3(9, 9 + c.lift, 9)), 1.0f) << i;
    }
}

TEST_F(VFXManagerTest, LevelStartReturnsEveryEffectToRest) {
    GameObject* tile = MakeTile({3, 0, -2});
    vfx->SetHighlightEffect(tile->transform);
    vfx->SetHighlightTemporaryEffect({1, 1, 1});
    vfx->SetSplashEffect({2, 0, 2});
    vfx->SetCoinCollectedEffect({4, 1, 4});
    vfx->EmitConfetti();
    EXPECT_TRUE(vfx->confetti->IsPlaying());
    // A bonus level would have shrunk a highlight; the reset must give back the pool's size.
    vfx->highlightEffectContainer[0]->transform.SetLocalScale(Vector3(1));
    Run(4);

    vfx->VFXToDeffault();
    Run(1);
    for (const auto& h : vfx->highlightEffectContainer) {
        EXPECT_FALSE(h->activeSelf());
        const VFXMeshLocator* idle = h->GetComponent<VFXMeshLocator>();
        ASSERT_NE(idle, nullptr) << "each highlight keeps its follower for the next use";
        EXPECT_EQ(idle->platform.Get(), nullptr) << "and it follows no tile";
        EXPECT_EQ(h->GetParent(), root);
        ExpectNear(h->transform.GetLocalPosition(), Vectors::Zero, "highlight position");
        ExpectNear(h->transform.GetLocalScale(), Vector3(Kit::kHighlightScale), "highlight scale");
        EXPECT_EQ(Particles(h)->simulationSpeed, 1);
        EXPECT_EQ(SecondChildParticles(h)->simulationSpeed, 1);
    }
    for (const auto* pool : {&vfx->splashEffectContainer, &vfx->coinCollectedEffectContainer}) {
        for (const auto& e : *pool) {
            std::vector<ParticleSystem*> systems;
            e->GetComponentsInChildren<ParticleSystem>(systems, true);
            for (ParticleSystem* p : systems) EXPECT_FALSE(p->IsAlive()) << e->name;
            ExpectNear(e->transform.GetPosition(), Vectors::Zero, e->name);
        }
    }
    EXPECT_FALSE(vfx->confetti->IsAlive());

    // The letter highlight's pending steps belong to the old level: the highlight, taken again
    // by the new level, must keep showing.
    GameObject* next = MakeTile({0, 0, 0});
    vfx->SetHighlightEffect(next->transform);
    vfx->SetHighlightEffect(next->transform);
    ASSERT_TRUE(vfx->highlightEffectContainer[1]->activeSelf());
    Run(3 * 16);
    EXPECT_TRUE(vfx->highlightEffectContainer[0]->activeSelf());
    EXPECT_TRUE(vfx->highlightEffectContainer[1]->activeSelf());
    EXPECT_EQ(Particles(vfx->highlightEffectContainer[1])->simulationSpeed, 1);
    // The reset let go of the old tile; the two highlights taken again follow only the new one.
    std::vector<VFXMeshLocator*> locators;
    root->GetComponentsInChildren<VFXMeshLocator>(locators, true);
    ASSERT_EQ(locators.size(), vfx->highlightEffectContainer.size()) << "one follower a highlight, never more";
    size_t following = 0;
    for (VFXMeshLocator* l : locators) {
        EXPECT_TRUE(l->platform.Get() == next || l->platform.Get() == nullptr);
        following += l->platform.Get() == next ? 1 : 0;
    }
    EXPECT_EQ(following, 2u);
}

// A service made by the accessor has no templates: empty pools, and every request is harmless.
TEST(VFXManagerBareTest, ServiceWithoutTemplatesDoesNothing) {
    TheKit();
    Scene scene;
    scene.CreateGameObject("Theme")->AddComponent<ThemeManager>();
    VFXManager* vfx = Singleton<VFXManager>::Instance();
    ASSERT_NE(vfx, nullptr);
    EXPECT_TRUE(vfx->highlightEffectContainer.empty());
    EXPECT_TRUE(vfx->splashEffectContainer.empty());
    GameObject* tile = Instantiate(scene, *TheKit().tile);
    const size_t objects = scene.ObjectCount();
    vfx->SetHighlightEffect(tile->transform);
    vfx->SetHighlightTemporaryEffect({1, 1, 1});
    vfx->SetSplashEffect({1, 1, 1});
    vfx->SetCoinCollectedEffect({1, 1, 1});
    vfx->EmitConfetti();
    vfx->VFXToDeffault();
    scene.Frame(kFrame);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(tile->GetComponent<VFXMeshLocator>(), nullptr);
}

}  // namespace
}  // namespace tf::presentation_test
