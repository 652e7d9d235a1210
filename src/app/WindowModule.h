// The window side of the game (the SDL window and finger, the GL backend, the speaker) is a module
// of its own beside the executable, opened only when a run opens a window: a headless run loads no
// SDL, GL, X or sound library, and a machine without them still runs the game headless.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace tf {

class Game;
class Window;
struct Options;

// The module's file name, looked for in the folder of the running executable, and its entries.
inline constexpr const char* kWindowModuleFile = "tilefall-window.so";
inline constexpr const char* kWindowModuleEntry = "TilefallRunWindowed";
inline constexpr const char* kWindowOpenEntry = "TilefallOpenWindow";
inline constexpr const char* kWindowCloseEntry = "TilefallCloseWindow";

// A window opened ahead of the game's start, handed from the thread that opened it to the one that
// plays in it. Made and freed by the module; the executable only passes it on.
// Held shut until SDL's video has started on the window's thread. Starting it may fork a helper
// process (the desktop bus's autolaunch, where no session bus is named), and a child forked while
// another thread holds the heap's lock would wait on that lock for ever: the game's own start and
// the glyph atlases wait here, so nothing else allocates while the fork may happen.
class StartGate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return open; });
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
};

struct OpenedWindow {
    StartGate* videoStarted = nullptr;  // opened once SDL's video has started (or will not)
    bool tried = false;        // whether the module tried at all
    Window* window = nullptr;  // its context current on no thread
    std::string error;         // why there is no window, when tried
};

// Beside the executable as the kernel names it (/proc/self/exe), so the module is found from the
// build folder and wherever ./play or a tool starts the game, whatever the working folder. Empty,
// with the cause in `error`, when the executable's own path cannot be read.
std::filesystem::path WindowModulePath(std::string& error);

// A window takes a few hundred milliseconds to open under a software driver, most of it SDL's video
// and the GL context, none of which needs the game: the module is loaded and the window opened on a
// thread while the game loads on the main one (the glyph atlases are baked on another meanwhile).
// The game and its scene stay the main thread's; the thread touches nothing of them and writes
// nothing, and what went wrong on it is said when the window is played in, as it would have been.
// The main thread then draws and reads the events. SDL asks for events to be read on the thread
// that started its video, for the sake of systems whose windows belong to a thread; SDL 2 on Linux
// does not (its X11 events come through Xlib, which libX11 1.8 makes thread-safe when it loads,
// and the thread that opened the window is gone before anything else uses it).
class WindowAhead {
public:
    explicit WindowAhead(const Options& options);
    // Waits for the threads and closes a window never played in.
    ~WindowAhead();
    WindowAhead(const WindowAhead&) = delete;
    WindowAhead& operator=(const WindowAhead&) = delete;

private:
    friend int RunWindowedFromModule(Game& game, const Options& options, WindowAhead* ahead);
    void Wait();

    // What the thread fills in, made before it starts.
    void* module = nullptr;
    std::string moduleError;  // the refusal's whole line when the module cannot be used
    OpenedWindow opened;
    StartGate videoStarted;
    std::thread thread, atlases;
};

// Opens the module and plays `game` in its window (RunWindowed), the one `ahead` opened if given.
// A module that is missing, or that cannot be loaded because SDL is absent, is one line on stderr
// and kExitBadArguments, as any window that cannot be opened is.
int RunWindowedFromModule(Game& game, const Options& options, WindowAhead* ahead = nullptr);

}  // namespace tf

// Defined by the module (app/Window.cpp); the game reaches them only through dlsym.
extern "C" int TilefallRunWindowed(tf::Game& game, const tf::Options& options, tf::OpenedWindow* ahead);
extern "C" void TilefallOpenWindow(const tf::Options& options, tf::OpenedWindow& out);
extern "C" void TilefallCloseWindow(tf::OpenedWindow& opened);
