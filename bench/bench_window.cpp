// Windowed frame time of a standard level at 540×960 — the game's frame, its render and the
// swap — next to a bare clear-and-swap loop in the same window and run, so the ratio shows what
// the game adds over the display's own cost. Skipped with a message where no display or GL is.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "app/Window.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 540, kHeight = 960;

// One window and renderer for the whole run, opened on first use; `reason` says why not.
struct Display {
    Window window;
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
        renderer = std::make_unique<GlRenderer>(window.Gl());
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

void BM_WindowedLevelFrame(benchmark::State& state) {
    Display& d = TheDisplay();
    if (!d.ok) return state.SkipWithError(("skipped: " + d.reason).c_str());
    LevelGame g;
    if (!g.ok) return state.SkipWithError("the game did not start");
    const Vector2 size = d.window.DrawableSize();
    for (auto _ : state) {
        PumpEvents();
        g.game.Frame(1 / 60.f);
        d.renderer->Render(g.game.GetScene(), static_cast<int>(size.x), static_cast<int>(size.y));
        d.window.Swap();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowedLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_BareClearAndSwap(benchmark::State& state) {
    Display& d = TheDisplay();
    if (!d.ok) return state.SkipWithError(("skipped: " + d.reason).c_str());
    const GlApi& gl = d.window.Gl();
    const Vector2 size = d.window.DrawableSize();
    for (auto _ : state) {
        PumpEvents();
        gl.Viewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        gl.ClearColor(0.5f, 0.8f, 1.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d.window.Swap();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
