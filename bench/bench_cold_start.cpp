// Cold start of the game binary, from exec to exit of a one-frame run: what a player waits for
// before anything can be drawn, loader, content and progress store included. Headless, and in a
// window to its first frame on screen (run under a display: `xvfb-run -a -s "-screen 0 540x960x24"
// bench_cold_start`; skipped without one). Timed on the wall clock; one run is one process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ScratchDir() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("tilefall-cold-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// Runs the game once with its output thrown away; the exit status, or -1 when it could not start.
int RunOnce(const fs::path& dataDir, bool headless = true) {
    const std::string bin = TILEFALL_BIN_PATH;
    const std::string data = dataDir.string();
    std::vector<std::string> args{bin, "--frames", "1", "--seed", "1", "--data-dir", data};
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A returning player: the progress store already exists, and with it the record that a full check
// passed on this content with this binary, so the start checks nothing (target: 15 ms).
void BM_ColdStartHeadless(benchmark::State& state) {
    const fs::path dir = ScratchDir();
    if (RunOnce(dir) != 0) return state.SkipWithError("the game did not run (" TILEFALL_BIN_PATH ")");
    for (auto _ : state)
        if (RunOnce(dir) != 0) return state.SkipWithError("a run failed");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// A first start: the store is created too, and every level and template is built once to be
// checked before the record of it is written.
void BM_FirstStartHeadless(benchmark::State& state) {
    const fs::path root = ScratchDir();
    int n = 0;
    for (auto _ : state) {
        if (RunOnce(root / std::to_string(n++)) != 0) return state.SkipWithError("a run failed");
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_FirstStartHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// A returning player in a window: the window module, SDL, a GL context and the first frame drawn
// and shown, then the window closed.
void BM_ColdStartWindowedFirstFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no display (DISPLAY is unset): run under xvfb-run");
    const fs::path dir = ScratchDir();
    if (RunOnce(dir, false) != 0) return state.SkipWithError("the game did not open a window (" TILEFALL_BIN_PATH ")");
    for (auto _ : state)
        if (RunOnce(dir, false) != 0) return state.SkipWithError("a run failed");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ColdStartWindowedFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
