// Windowed frame time of a standard level at 540×960 — the game's frame, its render and the
// swap — next to a bare clear-and-swap loop in the same window and run, so the ratio shows what
// the game adds over the display's own cost. Per windowed frame it also counts the draw calls,
// every GL call the renderer makes, and the heap allocations of the game's frame and render
// together (C++ allocations: the driver's own are not ours to count). The figures tracked are
// "level/clear" (the level frame over the clear-and-swap, measured in turn in the same run),
// "level/smooth_clear" (over the bare cost of a smoothed picture: a multisampled framebuffer like
// the renderer's cleared, resolved into the window and swapped),
// "draws/frame" (of them "mesh_draws/frame" instanced, for "meshes/frame" renderers),
// "gl_calls/frame" and "allocs/frame" (of them "render_allocs/frame" the renderer's). Skipped with a message where no display
// or GL is.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "app/Window.h"
#include "core/FirstStartManager.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"

#include "CountingAllocator.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 540, kHeight = 960;

// Every GL entry point of the renderer, passed through a counter: the renderer is handed a copy
// of the window's table whose functions count, then call the real one.
long glCalls = 0;
template <class F, class Tag>
struct CountedGl;
template <class R, class... A, class Tag>
struct CountedGl<R (*)(A...), Tag> {
    static inline R (*real)(A...) = nullptr;
    static R Call(A... a) {
        ++glCalls;
        return real(a...);
    }
};
#define TF_GL_TAG(type, name) struct name##Tag {};
TF_GL_FUNCTIONS(TF_GL_TAG)
#undef TF_GL_TAG

GlApi CountingCopy(const GlApi& real) {
    GlApi counted = real;
#define TF_GL_WRAP(type, name)                          \
    CountedGl<type, name##Tag>::real = real.name;       \
    counted.name = &CountedGl<type, name##Tag>::Call;
    TF_GL_FUNCTIONS(TF_GL_WRAP)
#undef TF_GL_WRAP
    return counted;
}

// One window and renderer for the whole run, opened on first use; `reason` says why not.
struct Display {
    Window window;
    GlApi countingGl;
    std::unique_ptr<GlRenderer> renderer;
    std::string reason;
    bool ok = false;

    Display() {
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if (!(x && *x) && !(wl && *wl)) {
            reason = "no display (run under xvfb-run)";
            return;
        }
        if (!window.Open("Tilefall bench", kWidth, kHeight, false, reason)) return;
        // Measure the work, not the display's refresh.
        SDL_GL_SetSwapInterval(0);
        countingGl = CountingCopy(window.Gl());
        renderer = std::make_unique<GlRenderer>(countingGl);
        // As the game's window draws: its own smoothing only where the window has no samples.
        renderer->SmoothWindowEdges(window.Samples() == 0);
        if (!renderer->Init(reason)) return;
        ok = true;
    }
};

Display& TheDisplay() {
    static Display d;
    return d;
}

// The game from its content on its first level, past the touch gate, warmed up.
struct LevelGame {
    fs::path dir;
    Game game;
    bool ok = false;
    LevelGame() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tilefall-bench-window-" + std::to_string(rd()));
        fs::create_directories(dir);
        Options o;
        o.headless = true;  // the game itself; the window is this benchmark's
        o.seed = 1;
        o.dataDir = (dir / "data").string();
        std::string error;
        if (game.Init(o, error) != kExitOk) {
            std::cerr << "bench_window: the game did not start: " << error << "\n";
            return;
        }
        Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
        StorageManager::Instance()->CurrentLevelIndex(0);
        Singleton<GameManagerBase>::Instance()->LevelStarted(false);
        game.GetScene().input.screenSize = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
        for (int i = 0; i < 120; ++i) game.Frame(1 / 60.f);
        ok = true;
    }
    ~LevelGame() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void ClearAndSwap(Display& d, const Vector2& size) {
    PumpEvents();
    const GlApi& gl = d.window.Gl();
    gl.Viewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    gl.ClearColor(0.5f, 0.8f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.window.Swap();
}

// The bare cost of showing a smoothed picture: a multisampled framebuffer of the window's size,
// as the renderer draws into, cleared and resolved into the window, then the swap. Made on first use.
struct SmoothTarget {
    unsigned fbo = 0, rbs[2] = {0, 0};
    int width = 0, height = 0;
};

void SmoothClearAndSwap(Display& d, SmoothTarget& t, const Vector2& size) {
    PumpEvents();
    const GlApi& gl = d.window.Gl();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (!t.fbo) {
        int maxSamples = 0;
        gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const int samples = std::clamp(maxSamples, 0, 4);
        gl.GenRenderbuffers(2, t.rbs);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.rbs[0]);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.rbs[1]);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        gl.GenFramebuffers(1, &t.fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.rbs[0]);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.rbs[1]);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.Viewport(0, 0, w, h);
    gl.ClearColor(0.5f, 0.8f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    d.window.Swap();
}

void FreeSmoothTarget(Display& d, SmoothTarget& t) {
    const GlApi& gl = d.window.Gl();
    if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
    if (t.rbs[0]) gl.DeleteRenderbuffers(2, t.rbs);
    t = {};
}

// A level frame and a bare clear-and-swap in turn, so that the ratio holds while the machine's
// speed drifts; the benchmark's own time is the level frame's.
void BM_WindowedLevelFrame(benchmark::State& state) {
    Display& d = TheDisplay();
    if (!d.ok) return state.SkipWithError(("skipped: " + d.reason).c_str());
    LevelGame g;
    if (!g.ok) return state.SkipWithError("the game did not start");
    const Vector2 size = d.window.DrawableSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // Warm the renderer up (meshes, textures, buffers) before anything is counted.
    for (int i = 0; i < 30; ++i) {
        g.game.Frame(1 / 60.f);
        d.renderer->Render(g.game.GetScene(), w, h);
        d.window.Swap();
    }
    double levelSeconds = 0, clearSeconds = 0, smoothSeconds = 0, gameSeconds = 0;
    SmoothTarget smooth;
    long frames = 0, draws = 0, meshDraws = 0, instances = 0, renderAllocations = 0;
    allocations = 0;
    glCalls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PumpEvents();
        counting = true;
        g.game.Frame(1 / 60.f);
        const auto tGame = Clock::now();
        const long gameAllocations = allocations.load();
        d.renderer->Render(g.game.GetScene(), w, h);
        counting = false;
        renderAllocations += allocations.load() - gameAllocations;
        d.window.Swap();
        const auto t1 = Clock::now();
        gameSeconds += std::chrono::duration<double>(tGame - t0).count();
        ClearAndSwap(d, size);
        const auto t2 = Clock::now();
        SmoothClearAndSwap(d, smooth, size);
        smoothSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
        const double level = std::chrono::duration<double>(t1 - t0).count();
        levelSeconds += level;
        clearSeconds += std::chrono::duration<double>(t2 - t1).count();
        draws += d.renderer->LastFrameStats().drawCalls;
        meshDraws += d.renderer->LastFrameStats().meshDraws;
        instances += d.renderer->LastFrameStats().meshInstances;
        ++frames;
        state.SetIterationTime(level);
    }
    FreeSmoothTarget(d, smooth);
    if (!frames) return;
    const auto perFrame = [frames](double v) { return v / static_cast<double>(frames); };
    state.counters["clear_ms"] = perFrame(clearSeconds) * 1e3;
    state.counters["level/clear"] = clearSeconds > 0 ? levelSeconds / clearSeconds : 0;
    state.counters["smooth_clear_ms"] = perFrame(smoothSeconds) * 1e3;
    state.counters["level/smooth_clear"] = smoothSeconds > 0 ? levelSeconds / smoothSeconds : 0;
    state.counters["draws/frame"] = perFrame(static_cast<double>(draws));
    state.counters["mesh_draws/frame"] = perFrame(static_cast<double>(meshDraws));
    state.counters["meshes/frame"] = perFrame(static_cast<double>(instances));
    state.counters["gl_calls/frame"] = perFrame(static_cast<double>(glCalls));
    state.counters["allocs/frame"] = perFrame(static_cast<double>(allocations.load()));
    state.counters["render_allocs/frame"] = perFrame(static_cast<double>(renderAllocations));
    state.counters["game_ms"] = perFrame(gameSeconds) * 1e3;
    state.counters["window_samples"] = d.window.Samples();
}
BENCHMARK(BM_WindowedLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void BM_BareClearAndSwap(benchmark::State& state) {
    Display& d = TheDisplay();
    if (!d.ok) return state.SkipWithError(("skipped: " + d.reason).c_str());
    const Vector2 size = d.window.DrawableSize();
    for (auto _ : state) ClearAndSwap(d, size);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
