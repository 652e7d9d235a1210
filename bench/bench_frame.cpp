// Whole-frame cost of the game headless on hexagon colour levels of three floor sizes, with their
// computer runners kept moving, each timed beside bare physics steps of the same bodies moved the
// same way, as many steps as the game's frame ran; the heap allocations of every timed frame are
// counted. The figures we track are the ratio of the game's frames to the bare steps of the same
// frames (counter "frame/step") and allocations per frame ("allocs/frame").
#include <cstdio>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <execinfo.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "characters/Enemy.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"

#include "CountingAllocator.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1 / 60.f;
constexpr float kStep = 0.02f;
// Far more points than any run walks: a runner that reached the end of its path would stand idle
// and make the frame look cheaper than a level in play.
constexpr int kPathPoints = 4000;

fs::path ScratchDir() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("tilefall-bench-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// A path over random tile centres, the same for a seed.
std::vector<Vector3> PathOver(const std::vector<Vector3>& tiles, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, tiles.size() - 1);
    std::vector<Vector3> path;
    for (int i = 0; i < kPathPoints; ++i) path.push_back(tiles[pick(rng)]);
    return path;
}

// The game from its content with its only level replaced by a side × side hexagon colour level
// with `runners` computer runners, started without the touch gate; every runner then walks a long
// path over the floor.
struct LevelGame {
    fs::path dir = ScratchDir();
    Game game;
    std::vector<Vector3> tileCentres;
    bool ok = false;

    LevelGame(int side, int runners) {
        Options o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = (dir / "data").string();
        std::string error;
        if (game.Init(o, error) != kExitOk) return;
        // A count is at most 255; tiles past the colours dealt keep the template's grey.
        const int each = std::min(255, side * side / 6);
        const std::vector<int> quantity(6, each);
        nlohmann::json level = nlohmann::json::parse(R"({
          "name": "bench-hex",
          "components": [
            { "type": "LevelPrefab", "lvlType": 0, "secondsForTask": 86400, "aimMaterial": "Red", "taskSprite": "tile-hexagon" },
            { "type": "LevelManager" }, { "type": "Timer" },
            { "type": "PlatformColorChanger", "lvlMaterials": ["Red", "Blue", "Green", "Yellow", "Purple", "Orange"] },
            { "type": "SettingsAI", "minPathPoints": 6, "maxPathPoints": 9, "levelTypeAI": 0, "correctPlatformPercentChance": 70 },
            { "type": "EnemyAI" },
            { "type": "RandomNameAndCountryPicker", "countries": ["flag-france", "flag-japan"] },
            { "type": "EnemyGenerator", "enemyPrefab": "EnemyRunner", "enemyMaterials": ["EnemyRed", "EnemyBlue"],
              "platformMaterialsOnLvl": [], "trays": ["TrailEnemyRed", "TrailEnemyBlue"] }
          ],
          "children": [ { "name": "Floor", "components": [ { "type": "FloorGenerator", "Type": 1, "PlatformPrefab": "TileHexagon",
            "Offset": [1.08, 0.94] } ] } ]
        })");
        level["components"][3]["platformQuantity"] = quantity;
        level["components"][7]["enemyQuantity"] = runners;
        nlohmann::json& floor = level["children"][0]["components"][0];
        floor["Dimensions"] = {side, side};
        floor["StartPosition"] = {-(side - 1) * 1.08 / 2, 0, -(side - 1) * 0.94 / 2};
        const Template* t = game.GetAssets().AddTemplate("bench-hex", level);
        GameConfig::Instance()->Levels.LevelPrefabs = {t};
        Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
        StorageManager::Instance()->CurrentLevelIndex(0);
        Singleton<GameManagerBase>::Instance()->LevelStarted(false);
        for (int i = 0; i < 120; ++i) game.Frame(kFrame);

        for (Collider* c : game.GetScene().FindObjectsOfType<Collider>())
            if (c->GetGameObject()->CompareTag("Platform")) tileCentres.push_back(c->GetTransform().GetPosition());
        if (tileCentres.empty()) return;
        uint32_t seed = 1;
        for (Enemy* e : game.GetScene().FindObjectsOfType<Enemy>()) {
            e->path = PathOver(tileCentres, seed++);
            e->currentPointIndex = 0;
            if (!e->motionEnable) e->MotionState(true);
        }
        // Past the start of the walk: every runner in stride, every first contact made.
        for (int i = 0; i < 120; ++i) game.Frame(kFrame);
        ok = true;
    }
    ~LevelGame() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    size_t MovingRunners() {
        size_t n = 0;
        for (Enemy* e : game.GetScene().FindObjectsOfType<Enemy>()) n += e->motionEnable ? 1 : 0;
        return n;
    }
};

// The game's bodies straight in a physics world: tiles as they lie, the runners' bodies, the
// water. The runners' bodies are moved each step towards their own long paths at the runners'
// speed, as the game moves them (by their transforms, which teleports the body).
struct BareWorld {
    struct Runner {
        BodyId body;
        std::vector<Vector3> path;
        size_t next = 0;
    };
    PhysicsWorld world;
    std::vector<Runner> runners;
    float speed = 3;

    explicit BareWorld(LevelGame& g) {
        if (const GameConfig* config = GameConfig::Instance()) speed = config->GameSettings.enemyMotionSpeed;
        uint32_t seed = 1;
        for (Collider* c : g.game.GetScene().FindObjectsOfType<Collider>()) {
            BodyDesc d;
            Transform& t = c->GetTransform();
            d.scale = t.GetLossyScale();
            d.trigger = c->isTrigger;
            d.friction = c->friction;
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
            Rigidbody* rb = c->attachedRigidbody();
            if (rb) {
                d.dynamic = true;
                d.kinematic = rb->isKinematic;
                d.freezeRotation = rb->freezeRotation;
                d.mass = rb->mass;
                d.linearDamping = rb->drag;
            }
            d.shape.center = c->center;
            BodyId id = world.Create(d, t.GetPosition(), t.GetRotation());
            if (rb && !rb->isKinematic && c->GetGameObject()->CompareTag("Enemy"))
                runners.push_back({id, PathOver(g.tileCentres, seed++)});
        }
        for (int i = 0; i < 100; ++i) Step();
    }

    void Step() {
        for (Runner& r : runners) {
            Vector3 p;
            Quaternion q;
            world.GetPose(r.body, p, q);
            const Vector3 aim = r.path[r.next % r.path.size()];
            const Vector3 target(aim.x, p.y, aim.z);
            const Vector3 moved = MoveTowards(p, target, speed * kStep);
            if (ApproximatelyEqual(moved, target)) ++r.next;
            world.SetPose(r.body, moved, q);
        }
        world.Step(kStep);
    }
};

// Counts the game's physics steps, so that the bare world runs exactly as many: at 60 frames a
// second and 50 steps, five frames in six run a step and the sixth none.
class StepCounter : public SceneSystem {
public:
    explicit StepCounter(Scene&) {}
    void FixedStep(float) override { ++steps; }
    long steps = 0;
};

// One game frame and then the bare steps of as many physics steps as it ran, in turn, so that the
// ratio holds while the machine's speed drifts; the benchmark's own time is the game frame's.
// "frame/step" compares the same simulated time on both sides; "frame/one step" is a frame
// against a single bare step, the figure earlier rounds tracked.
void BM_LevelFrame(benchmark::State& state) {
    LevelGame g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!g.ok) return state.SkipWithError("the game did not start");
    BareWorld bare(g);
    StepCounter& gameSteps = g.game.GetScene().System<StepCounter>();
    double frameSeconds = 0, stepSeconds = 0;
    long frames = 0, steps = 0;
    allocations = 0;
    for (auto _ : state) {
        const long stepsBefore = gameSteps.steps;
        const auto t0 = Clock::now();
        counting = true;
        g.game.Frame(kFrame);
        counting = false;
        const auto t1 = Clock::now();
        const long frameSteps = gameSteps.steps - stepsBefore;
        for (long i = 0; i < frameSteps; ++i) bare.Step();
        const auto t2 = Clock::now();
        steps += frameSteps;
        const double frame = std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += frame;
        stepSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
        state.SetIterationTime(frame);
    }
    if (!frames || !steps) return;
    state.counters["bare_step_us"] = stepSeconds / steps * 1e6;
    state.counters["frame/step"] = stepSeconds > 0 ? frameSeconds / stepSeconds : 0;
    state.counters["frame/one step"] = stepSeconds > 0 ? (frameSeconds / frames) / (stepSeconds / steps) : 0;
    state.counters["steps/frame"] = static_cast<double>(steps) / frames;
    state.counters["allocs/frame"] = static_cast<double>(allocations.load()) / frames;
    state.counters["colliders"] = static_cast<double>(g.game.GetScene().System<PhysicsSystem>().ColliderCount());
    state.counters["bodies"] = static_cast<double>(bare.world.BodyCount());
    state.counters["runners"] = static_cast<double>(bare.runners.size());
    state.counters["moving"] = static_cast<double>(g.MovingRunners());
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"side", "runners"})
    ->Args({10, 8})
    ->Args({25, 32})
    ->Args({50, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Heap allocations in the steady frames of real play: the content's own levels of every kind
// played through with nobody touching the screen (the runners play, the countdown runs out, the
// floor dissolves, the result screen waits), and the first-start tap hint waiting for a touch.
// The bots of --autoplay are left out: they are an input source of their own, not the game's
// frame. A frame counts as steady when it made and destroyed no scene object (a level built, a
// screen's effects spawned); those must allocate nothing, so "allocs/steady frame" stays 0.
void BM_SteadyAllocations(benchmark::State& state) {
    struct Case {
        const char* name;
        int level;  // index in the level list; -1: the first start, nobody touching the screen
    };
    static const Case cases[] = {{"tap hint", -1}, {"colour", 0}, {"own colour", 2}, {"word", 7}, {"sum", 8},
                                 {"picture", 9}};
    const Case& c = cases[state.range(0)];
    state.SetLabel(c.name);
    constexpr int kFrames = 3000;
    long steadyFrames = 0, steadyAllocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        fs::path dir = ScratchDir();
        {
            Game game;
            Options o;
            o.headless = true;
            o.seed = 5;
            o.dataDir = (dir / "data").string();
            std::string error;
            if (game.Init(o, error) != kExitOk) return state.SkipWithError("the game did not start");
            if (c.level >= 0) {
                Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
                StorageManager::Instance()->CurrentLevelIndex(c.level);
                Singleton<GameManagerBase>::Instance()->LevelStarted(false);
            }
            size_t objects = game.GetScene().ObjectCount();
            for (int i = 0; i < kFrames; ++i) {
                allocations = 0;
                counting = true;
                game.Frame(kFrame);
                counting = false;
                const size_t now = game.GetScene().ObjectCount();
                // The stacks traced above belong to this frame: say whether it counts.
                if (tracing && allocations.load() > 0)
                    std::fprintf(stderr, "==== frame %d: %s\n", i, i >= 120 && now == objects ? "steady" : "not steady");
                if (i >= 120 && now == objects) {
                    ++steadyFrames;
                    steadyAllocations += allocations.load();
                    allocatingFrames += allocations.load() > 0 ? 1 : 0;
                }
                objects = now;
            }
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    state.counters["steady frames"] = static_cast<double>(steadyFrames);
    state.counters["allocs/steady frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0;
    state.counters["allocating frames"] = static_cast<double>(allocatingFrames);
}
BENCHMARK(BM_SteadyAllocations)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EmptySceneFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Frame(kFrame);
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
