#include "app/WindowModule.h"

#include <dlfcn.h>

#include <iostream>
#include <system_error>

#include "app/Game.h"
#include "platform/render/GlyphAtlas.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

using RunEntry = int (*)(Game&, const Options&, OpenedWindow*);
using OpenEntry = void (*)(const Options&, OpenedWindow&);
using CloseEntry = void (*)(OpenedWindow&);

// The module opened, or null with the line that refuses the window. Every symbol is bound now, so a
// module that does not fit this game fails here with the name of what is missing, not halfway
// through a frame. The module stays loaded to the end of the process: SDL's own clean-up may still
// run at exit.
void* LoadModule(std::string& refusal) {
    std::string error;
    const fs::path module = WindowModulePath(error);
    if (module.empty()) {
        refusal = "tilefall: cannot open a window: " + error;
        return nullptr;
    }
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        refusal = "tilefall: cannot open a window: the window module cannot be loaded (" +
                  (why ? std::string(why) : module.string()) +
                  "); a --headless run without --screenshot needs neither it nor SDL";
        return nullptr;
    }
    for (const char* entry : {kWindowModuleEntry, kWindowOpenEntry, kWindowCloseEntry})
        if (!dlsym(handle, entry)) {
            refusal = "tilefall: cannot open a window: " + module.string() + " has no " + entry +
                      "; it belongs to another build of the game";
            return nullptr;
        }
    return handle;
}

template <class Entry>
Entry Find(void* module, const char* name) {
    return reinterpret_cast<Entry>(dlsym(module, name));
}

}  // namespace

fs::path WindowModulePath(std::string& error) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot find the game's own folder (/proc/self/exe: " + ec.message() + ")";
        return {};
    }
    return self.parent_path() / kWindowModuleFile;
}

WindowAhead::WindowAhead(const Options& options) {
    opened.videoStarted = &videoStarted;
    thread = std::thread([this, options] {
        module = LoadModule(moduleError);
        if (module) Find<OpenEntry>(module, kWindowOpenEntry)(options, opened);
        videoStarted.Open();  // when the module is missing or never started the video
    });
    videoStarted.Wait();
    atlases = GlyphAtlas::BakeSharedAhead();
}

void WindowAhead::Wait() {
    if (thread.joinable()) thread.join();
    if (atlases.joinable()) atlases.join();
}

WindowAhead::~WindowAhead() {
    Wait();
    if (module && opened.window) Find<CloseEntry>(module, kWindowCloseEntry)(opened);
}

int RunWindowedFromModule(Game& game, const Options& options, WindowAhead* ahead) {
    std::string refusal;
    void* module = nullptr;
    OpenedWindow* opened = nullptr;
    if (ahead) {
        ahead->Wait();
        module = ahead->module;
        refusal = ahead->moduleError;
        opened = &ahead->opened;
    } else {
        module = LoadModule(refusal);
    }
    if (!module) {
        std::cerr << refusal << "\n";
        return kExitBadArguments;
    }
    return Find<RunEntry>(module, kWindowModuleEntry)(game, options, opened);
}

}  // namespace tf
