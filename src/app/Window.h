// The game's window: an SDL window holding a GL 3.3 core context (GL ES 3.0 where core is
// refused), or a hidden one on SDL's offscreen driver when a picture is wanted without a display;
// and the frame loop that plays the game in it.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/render/gl/GlApi.h"

struct SDL_Window;

namespace tf {

class Game;
struct Options;
struct OpenedWindow;
class StartGate;

class Window {
public:
    Window() = default;
    ~Window() { Close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // `offscreen` uses SDL's offscreen video driver (no X server) and keeps the window hidden;
    // the caller then renders into a framebuffer of its own. False with a one-line reason when no
    // GL context can be had.
    bool Open(const std::string& title, int width, int height, bool offscreen, std::string& error);
    // Opened by Open as soon as SDL's video has started, for whoever waits on that.
    StartGate* onVideoStarted = nullptr;
    void Close();
    bool IsOpen() const { return context != nullptr; }
    // A GL context is current on one thread at a time: a window opened on one thread lets its
    // context go there before the thread that draws takes it.
    void Release();
    void Acquire();

    const GlApi& Gl() const { return gl; }
    // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe", for the log.
    const std::string& ContextName() const { return contextName; }
    // Samples per pixel of the window's own framebuffer (0: the renderer smooths edges itself).
    int Samples() const { return samples; }
    Vector2 WindowSize() const;
    Vector2 DrawableSize() const;
    void Swap();

private:
    bool TryContext(const std::string& title, int width, int height, bool offscreen, bool es, int samples);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool videoStarted = false;
    bool hidden = false;       // offscreen
    bool libraryHeld = false;  // the GL library loaded by Open itself, before the window asked for it
    GlApi gl;
    std::string contextName;
    int samples = 0;
};

// Plays `game` in a window until it is closed, --frames runs out or the --screenshot picture is
// taken; with --headless (only for a picture) it renders offscreen at the fixed frame time.
// `ahead`, when given, is the window opened while the game loaded (OpenWindowAhead), taken over
// here, or why none could be had. Returns the exit code.
int RunWindowed(Game& game, const Options& options, OpenedWindow* ahead = nullptr);

// Opens the window of a run that is not headless, on a thread of its own while the game loads,
// and lets its context go (Release) for the thread that plays. Nothing is written anywhere:
// RunWindowed says what went wrong, after the game's own start has had its say. Without any
// display SDL is not even asked (RunWindowed says that too).
void OpenWindowAhead(const Options& options, OpenedWindow& out);
// Closes a window opened ahead that is not played in (the game's start failed).
void CloseWindowAhead(OpenedWindow& opened);

}  // namespace tf
