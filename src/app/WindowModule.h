// The window side of the game (the SDL window and finger, the GL backend, the speaker) is a module
// of its own beside the executable, opened only when a run opens a window: a headless run loads no
// SDL, GL, X or sound library, and a machine without them still runs the game headless.
#pragma once

#include <filesystem>
#include <string>

namespace tf {

class Game;
struct Options;

// The module's file name, looked for in the folder of the running executable, and its one entry.
inline constexpr const char* kWindowModuleFile = "tilefall-window.so";
inline constexpr const char* kWindowModuleEntry = "TilefallRunWindowed";

// Beside the executable as the kernel names it (/proc/self/exe), so the module is found from the
// build folder and wherever ./play or a tool starts the game, whatever the working folder. Empty,
// with the cause in `error`, when the executable's own path cannot be read.
std::filesystem::path WindowModulePath(std::string& error);

// Opens the module and plays `game` in its window (RunWindowed). A module that is missing, or that
// cannot be loaded because SDL is absent, is one line on stderr and kExitBadArguments, as any
// window that cannot be opened is.
int RunWindowedFromModule(Game& game, const Options& options);

}  // namespace tf

// Defined by the module (app/Window.cpp); the game reaches it only through dlsym.
extern "C" int TilefallRunWindowed(tf::Game& game, const tf::Options& options);
