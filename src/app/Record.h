// Recorded runs: every input a run receives, written as an input script while it plays, so that
// `--input` replays it to the same end. A player's bug report is then one small text file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace tf {

// A fingerprint of every file under the content folder (names and bytes), as 16 hex digits: a
// recording replays the same only on the content it was made with.
std::string ContentChecksum(const std::filesystem::path& contentDir);

// One event as an input-script line (no newline); positions keep every bit of the float.
std::string FormatInputEvent(long frame, const InputEvent& e);

// Sits between the scene and the real finger (the window's, a script or the bot) and writes what
// passes. The file is flushed every frame, so a run that crashes still leaves its input behind.
class InputRecorder : public InputSource {
public:
    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool Open(const std::string& file, std::string& error);
    void WriteHeader(const std::string& key, const std::string& value);
    void Wrap(InputSource* finger) { inner = finger; }
    InputSource* Wrapped() const { return inner; }
    // Before each frame: its number (counting the frames held in the background), its time and the
    // screen size, written when they change.
    void BeginFrame(long frame, float dt, const Vector2& screenSize);
    void Poll(long frame, std::vector<InputEvent>& out) override;
    // The app lost (false) or regained (true) its focus before frame `frame` ran.
    void Focus(long frame, bool gained);
    // The last line: how many frames the run lasted, which a replay runs by default.
    void Finish(long frames);

private:
    void Line(const std::string& text);
    std::FILE* file = nullptr;
    InputSource* inner = nullptr;
    long current = 0;  // the frame begun last: held frames make it run ahead of the scene's
    bool first = true;
    float lastDt = 0;
    Vector2 lastSize{0, 0};
    bool finished = false;
};

}  // namespace tf
