// Whole-frame cost of the game headless, against a bare physics step of the same bodies, and the
// cost of one progress write. The frame-to-bare-step ratio is the figure we track.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "app/Game.h"
#include "characters/Enemy.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"

// Counts heap allocations while `counting` is on, to report allocations per frame.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

namespace {
void* Counted(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void Release(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace tf {
namespace {

namespace fs = std::filesystem;

fs::path ScratchDir() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("tilefall-bench-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// The game from its content, with its only level replaced by a 10×10 hexagon colour level with 8
// computer runners that starts without the touch gate; 120 frames bring it into play.
struct HexLevelGame {
    fs::path dir = ScratchDir();
    Game game;
    bool ok = false;
    HexLevelGame() {
        Options o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = (dir / "data").string();
        std::string error;
        if (game.Init(o, error) != kExitOk) return;
        nlohmann::json level = nlohmann::json::parse(R"({
          "name": "bench-hex",
          "components": [
            { "type": "LevelPrefab", "lvlType": 0, "secondsForTask": 600, "aimMaterial": "Red", "taskSprite": "tile-hexagon" },
            { "type": "LevelManager" }, { "type": "Timer" },
            { "type": "PlatformColorChanger", "lvlMaterials": ["Red", "Blue", "Green", "Yellow"], "platformQuantity": [25, 25, 25, 25] },
            { "type": "SettingsAI", "minPathPoints": 6, "maxPathPoints": 9, "levelTypeAI": 0, "correctPlatformPercentChance": 70 },
            { "type": "EnemyAI" },
            { "type": "RandomNameAndCountryPicker", "countries": ["flag-france", "flag-japan"] },
            { "type": "EnemyGenerator", "enemyPrefab": "EnemyRunner", "enemyMaterials": ["EnemyRed", "EnemyBlue"],
              "platformMaterialsOnLvl": [], "enemyQuantity": 8, "trays": ["TrailEnemyRed", "TrailEnemyBlue"] }
          ],
          "children": [ { "name": "Floor", "components": [ { "type": "FloorGenerator", "Type": 1, "PlatformPrefab": "TileHexagon",
            "StartPosition": [-4.86, 0, -4.23], "Dimensions": [10, 10], "Offset": [1.08, 0.94] } ] } ]
        })");
        const Template* t = game.GetAssets().AddTemplate("bench-hex", level);
        GameConfig::Instance()->Levels.LevelPrefabs = {t};
        Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
        StorageManager::Instance()->CurrentLevelIndex(0);
        Singleton<GameManagerBase>::Instance()->LevelStarted(false);
        for (int i = 0; i < 120; ++i) game.Frame(1 / 60.f);
        ok = true;
    }
    ~HexLevelGame() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_HexColourLevelFrame(benchmark::State& state) {
    HexLevelGame g;
    if (!g.ok) return state.SkipWithError("the game did not start");
    for (auto _ : state) g.game.Frame(1 / 60.f);
    state.counters["colliders"] = static_cast<double>(g.game.GetScene().System<PhysicsSystem>().ColliderCount());
    state.counters["runners"] = static_cast<double>(g.game.GetScene().FindObjectsOfType<Enemy>().size());
}
BENCHMARK(BM_HexColourLevelFrame)->Unit(benchmark::kMicrosecond);

// The same bodies straight in the physics world: tiles as they lie, the runner, the water.
void BM_BareBulletStepSameBodies(benchmark::State& state) {
    HexLevelGame g;
    if (!g.ok) return state.SkipWithError("the game did not start");
    PhysicsWorld world;
    for (Collider* c : g.game.GetScene().FindObjectsOfType<Collider>()) {
        BodyDesc d;
        Transform& t = c->GetTransform();
        d.scale = t.GetLossyScale();
        d.trigger = c->isTrigger;
        if (auto* p = dynamic_cast<PrismCollider*>(c)) {
            d.shape.kind = ShapeDesc::Prism;
            d.shape.sides = p->sides;
            d.shape.radius = p->radius;
            d.shape.height = p->height;
        } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            d.shape.kind = ShapeDesc::Box;
            d.shape.halfExtents = b->size * 0.5f;
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            d.shape.kind = ShapeDesc::Capsule;
            d.shape.radius = cap->radius;
            d.shape.height = cap->height;
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            d.shape.kind = ShapeDesc::Sphere;
            d.shape.radius = sphere->radius;
        }
        if (Rigidbody* rb = c->attachedRigidbody()) {
            d.dynamic = true;
            d.kinematic = rb->isKinematic;
            d.freezeRotation = rb->freezeRotation;
        }
        d.shape.center = c->center;
        world.Create(d, t.GetPosition(), t.GetRotation());
    }
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
}
BENCHMARK(BM_BareBulletStepSameBodies)->Unit(benchmark::kMicrosecond);

// Heap allocations of one frame of the running hex level (the goal is none).
void BM_HexColourLevelAllocationsPerFrame(benchmark::State& state) {
    HexLevelGame g;
    if (!g.ok) return state.SkipWithError("the game did not start");
    long frames = 0;
    allocations = 0;
    for (auto _ : state) {
        counting = true;
        g.game.Frame(1 / 60.f);
        counting = false;
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations.load()) / frames : 0;
}
BENCHMARK(BM_HexColourLevelAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Frame(1 / 60.f);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_StoreWrite(benchmark::State& state) {
    fs::path dir = ScratchDir();
    auto store = KeyValueStore::Open(dir, nullptr);
    int32_t v = 0;
    for (auto _ : state) store->SetInt("ScoreMoneyKey", ++v);
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
