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
    void Close();
    bool IsOpen() const { return context != nullptr; }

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
    GlApi gl;
    std::string contextName;
    int samples = 0;
};

// Plays `game` in a window until it is closed, --frames runs out or the --screenshot picture is
// taken; with --headless (only for a picture) it renders offscreen at the fixed frame time.
// Returns the exit code.
int RunWindowed(Game& game, const Options& options);

}  // namespace tf
