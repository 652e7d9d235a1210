#include "app/Window.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "app/SdlInput.h"
#include "app/WindowModule.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/log/Log.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"

namespace tf {

bool Window::TryContext(const std::string& title, int width, int height, bool offscreen, bool es, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags =
        SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

bool Window::Open(const std::string& title, int width, int height, bool offscreen, std::string& error) {
    Close();
    hidden = offscreen;
    // Offscreen is forced over any SDL_VIDEODRIVER in the environment: a headless run never
    // needs a display.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Android's back button is the game's to answer (closing a screen), not the system's.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL cannot start its video: ") + SDL_GetError();
        return false;
    }
    videoStarted = true;
    if (onVideoStarted) onVideoStarted->Open();
    // Anti-aliasing is asked of the window on screen: a phone's tiled GPU resolves a multisampled
    // window for free, and under a software driver it costs less per frame than a resolve of our own
    // (though a few hundred milliseconds more to set up). Without such a window the renderer smooths
    // edges in its own framebuffer (GlRenderer::SmoothWindowEdges); offscreen pictures always do.
    struct Attempt {
        bool es;
        int samples;
    };
    const Attempt attempts[] = {{false, offscreen ? 0 : 4}, {false, 0}, {true, offscreen ? 0 : 4}, {true, 0}};
    // TILEFALL_GLES=1 skips the desktop context, to try on a desktop what a phone gets.
    const char* forceEs = std::getenv("TILEFALL_GLES");
    const bool esOnly = forceEs && std::string(forceEs) == "1";
    // SDL learns the GL extensions from a throwaway context on a window of the visual the
    // attributes ask for: a multisampled one costs a software driver some 50 ms more to make, for
    // nothing the question needs. Loaded here with the plain attributes, the library is then only
    // counted again by the window. An ES attempt lets it go first, so that SDL may load the ES
    // library in its place as it would have.
    if (!offscreen && !esOnly) {
        SDL_GL_ResetAttributes();
        libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    bool es = false;
    std::string lastError;
    for (const Attempt& a : attempts) {
        if (esOnly && !a.es) continue;
        if (a.es && libraryHeld) {
            SDL_GL_UnloadLibrary();
            libraryHeld = false;
        }
        if (TryContext(title, width, height, offscreen, a.es, a.samples)) {
            es = a.es;
            samples = a.samples;
            break;
        }
        lastError = SDL_GetError();
    }
    if (!context) {
        error = "neither a GL 3.3 core nor a GL ES 3.0 context can be had (" + lastError + ")";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (!gl.Load(reinterpret_cast<GlProcLoader>(SDL_GL_GetProcAddress), es, error)) {
        Close();
        return false;
    }
    auto str = [this](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(gl.GetString(e));
        return std::string(s ? s : "?");
    };
    contextName = (es ? "" : "OpenGL ") + str(GL_VERSION) + " on " + str(GL_RENDERER);  // ES names itself
    if (!offscreen) SDL_GL_SetSwapInterval(1);  // a refusal only costs tearing; the loop paces itself
    return true;
}

void Window::Close() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    samples = 0;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (libraryHeld) SDL_GL_UnloadLibrary();
    libraryHeld = false;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

void Window::Release() {
    if (window) SDL_GL_MakeCurrent(window, nullptr);
}

void Window::Acquire() {
    if (!window) return;
    SDL_GL_MakeCurrent(window, context);
    if (!hidden) SDL_GL_SetSwapInterval(1);  // the interval is the drawing thread's to ask
}

Vector2 Window::WindowSize() const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::DrawableSize() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLongestFrame = 0.1f;  // a stall (a dragged window, a debugger) is not a leap in game time

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
    if (!stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write the picture " + file;
        return false;
    }
    return true;
}

}  // namespace

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// No display and no video driver asked for: SDL would only probe, and print its own noise.
bool NoDisplayToAsk() {
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    return !HasDisplay() && !(askedDriver && *askedDriver);
}

constexpr const char* kTitle = "Tilefall";

// One line on what is missing and how to play without it: either no display is named, or the one
// named does not answer (a closed X server, a stale DISPLAY in a remote shell).
std::string NoDisplayHint() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        named += (named.empty() ? "" : " or ") + std::string(name) + "=" + v;
    }
    const std::string missing = named.empty()
                                    ? "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)"
                                    : "no display answers at " + named;
    return missing +
           "; run headless with './play --headless --frames 600', or in a virtual display with 'xvfb-run ./play'";
}

}  // namespace

void OpenWindowAhead(const Options& options, OpenedWindow& out) {
    StartGate* videoStarted = out.videoStarted;
    out = {};
    out.videoStarted = videoStarted;
    if (options.headless || NoDisplayToAsk()) return;
    out.tried = true;
    // What SDL keeps for this thread (its last error, its current context) would outlive the
    // thread, which ends when this returns.
    struct ThreadEnd {
        ~ThreadEnd() { SDL_TLSCleanup(); }
    } threadEnd;
    auto window = std::make_unique<Window>();
    window->onVideoStarted = videoStarted;
    if (!window->Open(kTitle, options.width, options.height, false, out.error)) return;
    window->Release();
    out.window = window.release();
}

void CloseWindowAhead(OpenedWindow& opened) {
    delete opened.window;
    opened.window = nullptr;
}

int RunWindowed(Game& game, const Options& options, OpenedWindow* ahead) {
    const bool offscreen = options.headless;
    // No display and no driver asked for: say so before SDL probes (and prints its own noise).
    if (!offscreen && NoDisplayToAsk()) {
        std::cerr << "tilefall: " << NoDisplayHint() << "\n";
        return kExitBadArguments;
    }
    std::string error;
    std::unique_ptr<Window> opened;
    bool failed = false;
    if (ahead && ahead->tried) {
        // Taken over from the thread that opened it while the game loaded.
        opened.reset(ahead->window);
        ahead->window = nullptr;
        failed = !opened;
        error = ahead->error;
        if (opened) opened->Acquire();
    } else {
        // The glyph atlases are baked while the window and its GL context are made.
        struct Joined {
            std::thread thread;
            ~Joined() {
                if (thread.joinable()) thread.join();
            }
        } atlases{GlyphAtlas::BakeSharedAhead()};
        opened = std::make_unique<Window>();
        failed = !opened->Open(kTitle, options.width, options.height, offscreen, error);
    }
    if (failed) {
        if (!offscreen && !HasDisplay()) error = NoDisplayHint();
        std::cerr << "tilefall: no OpenGL context: " << error << "\n";
        return kExitBadArguments;
    }
    Window& window = *opened;
    // Without a display SDL falls back to a driver that shows nothing: a window nobody can see
    // would play on unnoticed, so say so instead.
    if (!offscreen) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name == "offscreen" || name == "dummy") {
            std::cerr << "tilefall: " << NoDisplayHint() << "\n";
            return kExitBadArguments;
        }
    }
    GlRenderer renderer(window.Gl());
    renderer.SmoothWindowEdges(!offscreen && window.Samples() == 0);
    if (!renderer.Init(error) || (offscreen && !renderer.UseOffscreenTarget(options.width, options.height, error))) {
        std::cerr << "tilefall: the renderer cannot start on " << window.ContextName() << ": " << error << "\n";
        return kExitBadArguments;
    }
    Log::Info("Window - " + window.ContextName());
    // The speaker is a nicety: without one the game plays on in silence, said once in the log. It
    // is opened once the first picture is shown, since finding a device can take a tenth of a
    // second; until then the sounds move on unheard, as they do without a device.
    SdlAudioDevice speaker;
    auto openSpeaker = [&speaker] {
        if (!AudioService::Current()) return;
        std::string why;
        if (speaker.Open(*AudioService::Current(), why))
            Log::Info("Audio - " + speaker.Description());
        else
            Log::Info("Audio - no audio device (" + why + "); playing without sound");
    };

    Scene& scene = game.GetScene();
    SdlInput sdl;
    if (!scene.input.Source()) scene.input.SetSource(&sdl);  // no script or bot: the mouse is the finger
    // The scene outlives this loop; it must not keep pointing at the SDL finger afterwards.
    struct ReleaseFinger {
        InputState& input;
        InputSource* finger;
        ~ReleaseFinger() {
            if (input.Source() == finger) input.SetSource(nullptr);
        }
    } releaseFinger{scene.input, &sdl};
    const bool picture = !options.screenshotFile.empty();
    const long shotFrame = options.screenshotFrame.value_or(-1);
    auto pixelSize = [&] {
        return offscreen ? Vector2(static_cast<float>(options.width), static_cast<float>(options.height))
                         : window.DrawableSize();
    };
    auto takePicture = [&](const Vector2& size) {
        std::vector<uint8_t> rgba;
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (!renderer.ReadPixels(w, h, rgba)) {
            std::cerr << "tilefall: the picture cannot be read back from " << window.ContextName() << "\n";
            return static_cast<int>(kExitBadArguments);
        }
        if (!WritePng(options.screenshotFile, w, h, rgba, error)) {
            std::cerr << "tilefall: " << error << "\n";
            return static_cast<int>(kExitBadArguments);
        }
        return static_cast<int>(kExitOk);
    };
    if (picture && shotFrame == 0) {
        renderer.Render(scene, static_cast<int>(pixelSize().x), static_cast<int>(pixelSize().y));
        return takePicture(pixelSize());
    }

    // Headless pictures keep the usual default length; a window runs until it is closed.
    const long frames = options.frames.value_or(offscreen ? 3600 : -1);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(kFrameSeconds);
    for (long i = 0; (frames < 0 || i < frames) && !game.QuitRequested(); ++i) {
        Vector2 size = pixelSize();
        if (!offscreen) {
            sdl.Pump(window.WindowSize(), size);
            if (sdl.QuitRequested()) break;
            // In the background the game stands still and the loop sleeps until something happens;
            // the held time is no frame, and the first frame back is a normal one.
            if (game.Hold(sdl.InBackground())) {
                SDL_WaitEventTimeout(nullptr, 250);
                last = SDL_GetPerformanceCounter();
                --i;
                continue;
            }
            // The interface is laid out from the screen size each frame: a resize re-lays it at once.
            scene.input.screenSize = size;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (i > 0) dt = std::clamp(static_cast<float>((now - last) / ticks), 0.0f, kLongestFrame);
            last = now;
        } else {
            dt = options.dt;
        }
        game.Frame(dt);
        const bool shotNow = picture && game.FrameCount() == shotFrame;
        if (!offscreen || shotNow) renderer.Render(scene, static_cast<int>(size.x), static_cast<int>(size.y));
        if (shotNow) return takePicture(size);
        if (offscreen) continue;
        window.Swap();
        // The first picture is up: now the speaker, and the shaders it did not need rather than
        // when a tile first dissolves (neither when this was the run's only frame).
        if (i == 0 && frames != 1) {
            openSpeaker();
            renderer.PrepareRemainingShaders();
        }
        // Without a vertical sync the loop would spin; a phone's 60 frames a second is plenty.
        const double spent = (SDL_GetPerformanceCounter() - last) / ticks;
        if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
    }
    if (picture && !sdl.QuitRequested()) {
        std::cerr << "tilefall: the run ended before frame " << shotFrame << ", so no picture was taken\n";
        return kExitBadArguments;
    }
    // When the process ends with the game, the system closes the window and its connection to the
    // display; shutting the driver down first (its threads, its compiled shaders, its libraries)
    // would only keep a player who quit waiting ~10 ms more. Nothing of the game's is in it.
    if (!offscreen && game.LeavesToExit()) (void)opened.release();
    return kExitOk;
}

}  // namespace tf

// The window module's entries, found by name when the game opens a window.
extern "C" int TilefallRunWindowed(tf::Game& game, const tf::Options& options, tf::OpenedWindow* ahead) {
    return tf::RunWindowed(game, options, ahead);
}

extern "C" void TilefallOpenWindow(const tf::Options& options, tf::OpenedWindow& out) {
    tf::OpenWindowAhead(options, out);
}

extern "C" void TilefallCloseWindow(tf::OpenedWindow& opened) { tf::CloseWindowAhead(opened); }
