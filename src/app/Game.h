// Assembles the game from content and runs its frames: loads and checks every authored file,
// opens the progress store, builds the scene and drives it with the chosen finger.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"

namespace tf {

class Assets;
class AudioService;
class Scene;
class KeyValueStore;
class InputSource;
class FileSink;
class StderrSink;
class InputScript;
class InputRecorder;
class AppPause;

enum ExitCode { kExitOk = 0, kExitBadArguments = 2, kExitContent = 3, kExitStore = 4 };

// False in builds with a sanitizer, which must see every allocation freed before the exit.
bool QuickExitBuild();

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads everything and builds the scene. Returns an exit code; on a fault `error` says why.
    int Init(const Options& options, std::string& error);
    // One frame of the run's loop. While the app is held in the background (a window's focus, a
    // script's "focus lost") it is a held frame: counted, recorded, but nothing of the game runs.
    void Frame(float dt);
    // Holds the game while `background` and lets it go on when not, as the window's focus says;
    // true while held. Recorded, so that a replay holds at the same frame.
    bool Hold(bool background);
    // The game asked to be left (the back button on the main menu).
    bool QuitRequested() const { return quitRequested; }
    Scene& GetScene() { return *scene; }
    Assets& GetAssets() { return *assets; }
    // Frames of the run so far, the held ones counted: the frame numbers of scripts and recordings.
    long FrameCount() const { return frames; }
    // The process ends with this game: its documents are left to the system instead of being
    // freed (not in sanitized builds, which must see everything freed).
    void LeaveAssetsToExit() { leaveAssetsToExit = true; }
    // Whether what only frees memory or closes what the system closes anyway (the window, its GL
    // context) may be left to the process's end, which comes right after this game's.
    bool LeavesToExit() const { return leaveAssetsToExit && QuickExitBuild(); }
    // Whether this start checked its content in full (see LoadContentForGame).
    bool ContentChecked() const { return contentChecked; }
    // How many frames to run when --frames is not given: a recording's own length, else nothing.
    std::optional<long> ScriptFrames() const { return scriptFrames; }

    // Where the content lives when --content is not given.
    static std::string DefaultContentDir();

private:
    bool ApplyRecordingHeader(const InputScript& recording, const std::filesystem::path& content, std::string& error);
    Options options;
    std::shared_ptr<FileSink> fileSink;
    std::shared_ptr<StderrSink> stderrSink;
    std::unique_ptr<Assets> assets;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<InputSource> finger;
    InputScript* script = nullptr;  // the finger, when it is a script: it may also set frame times and sizes
    std::optional<long> scriptFrames;
    std::unique_ptr<InputRecorder> recorder;
    std::shared_ptr<AudioService> audio;
    std::unique_ptr<AppPause> pause;
    long frames = 0;
    long heldFrames = 0;
    bool quitRequested = false;
    bool contentChecked = false;
    bool leaveAssetsToExit = false;
};

// The whole program: parse, init, run the frames, exit code. `endsProcess`: the caller exits right
// after (main), so what only frees memory may be left to the system.
int RunGame(const std::vector<std::string>& args, bool endsProcess = false);

}  // namespace tf
