#include "app/WindowModule.h"

#include <dlfcn.h>

#include <iostream>
#include <system_error>

#include "app/Game.h"

namespace tf {

namespace fs = std::filesystem;

fs::path WindowModulePath(std::string& error) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot find the game's own folder (/proc/self/exe: " + ec.message() + ")";
        return {};
    }
    return self.parent_path() / kWindowModuleFile;
}

int RunWindowedFromModule(Game& game, const Options& options) {
    std::string error;
    const fs::path module = WindowModulePath(error);
    if (module.empty()) {
        std::cerr << "tilefall: cannot open a window: " << error << "\n";
        return kExitBadArguments;
    }
    // Every symbol is bound now, so a module that does not fit this game fails here with the name
    // of what is missing, not halfway through a frame. The module stays loaded to the end of the
    // process: SDL's own clean-up may still run at exit.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::cerr << "tilefall: cannot open a window: the window module cannot be loaded ("
                  << (why ? why : module.string())
                  << "); a --headless run without --screenshot needs neither it nor SDL\n";
        return kExitBadArguments;
    }
    using Entry = int (*)(Game&, const Options&);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kWindowModuleEntry));
    if (!entry) {
        std::cerr << "tilefall: cannot open a window: " << module.string() << " has no " << kWindowModuleEntry
                  << "; it belongs to another build of the game\n";
        return kExitBadArguments;
    }
    return entry(game, options);
}

}  // namespace tf
