/*
 * Saves a run's input as text while it plays, and condenses a content folder into one checksum.
 * The recorder is an InputSource around another one: Poll takes the inner source's events, drops
 * those that cannot be written as a line, writes the rest and hands the same list on. BeginFrame
 * should precede Poll in each frame, since it sets the number the events are written under. All
 * text reaches the file through Line, which does nothing until Open has succeeded.
 */
#include "app/Record.h"

#include <algorithm>
#include <cinttypes>
#include <fstream>

#include "app/InputScript.h"
#include "platform/math/Fingerprint.h"

namespace tf {

namespace fs = std::filesystem;

namespace {
std::string Number(float v) {
    char buf[32];
    // Nine significant digits are enough to read any finite float back to the same value: 0.1f is
    // written as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string ContentChecksum(const fs::path& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), contentDir, ec));
    // Directory iteration has no fixed order, so without the sort the same files could give
    // different checksums.
    std::sort(files.begin(), files.end());
    uint64_t h = kFingerprintStart;
    std::vector<char> buf(1 << 16);
    for (const fs::path& rel : files) {
        const std::string name = rel.generic_string();
        // The extra byte is the name's terminating zero, which keeps the end of the name apart
        // from the file bytes that follow.
        FingerprintMix(h, name.c_str(), name.size() + 1);
        std::ifstream in(contentDir / rel, std::ios::binary);
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            // The last read of a file can fall short and end the loop, but its bytes still count:
            // 70,000 bytes arrive as 65,536 and then 4,464.
            FingerprintMix(h, buf.data(), static_cast<size_t>(in.gcount()));
        }
    }
    return FingerprintHex(h);
}

std::string FormatInputEvent(long frame, const InputEvent& e) {
    std::string s = std::to_string(frame) + " ";
    switch (e.kind) {
        case InputEvent::Down: return s + "down " + Number(e.position.x) + " " + Number(e.position.y);
        case InputEvent::Move: return s + "move " + Number(e.position.x) + " " + Number(e.position.y);
        case InputEvent::Up: return s + "up " + Number(e.position.x) + " " + Number(e.position.y);
        case InputEvent::SecondaryDown: return s + "rdown";
        case InputEvent::Key: return s + (e.key == kBackKey ? std::string("back") : "key " + e.key);
        case InputEvent::Click: return s + "click " + e.key;
    }
    return s + "# unknown event";
}

InputRecorder::~InputRecorder() {
    if (file) std::fclose(file);
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + ": is a folder, not a file to record into";
        return false;
    }
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written to record the run";
        return false;
    }
    Line("# tilefall recording: replay with --input " + path);
    return true;
}

void InputRecorder::Line(const std::string& text) {
    if (!file) return;
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
}

void InputRecorder::WriteHeader(const std::string& key, const std::string& value) { Line("# " + key + ": " + value); }

void InputRecorder::Focus(long frame, bool gained) {
    Line(std::to_string(frame) + (gained ? " focus gained" : " focus lost"));
    if (file) std::fflush(file);
}

void InputRecorder::BeginFrame(long frame, float dt, const Vector2& screenSize) {
    current = frame;
    // Compared exactly, so the smallest change gets a line while equal frames share one; `first`
    // forces a line even when dt equals the initial 0.
    if (first || dt != lastDt) Line(std::to_string(frame) + " dt " + Number(dt));
    if (first || screenSize.x != lastSize.x || screenSize.y != lastSize.y)
        Line(std::to_string(frame) + " size " + Number(screenSize.x) + " " + Number(screenSize.y));
    first = false;
    lastDt = dt;
    lastSize = screenSize;
}

void InputRecorder::Poll(long frame, std::vector<InputEvent>& out) {
    // Events already in `out` belong to the caller: only those from this index on are filtered and
    // written.
    const size_t before = out.size();
    if (inner) inner->Poll(frame, out);
    // A key name with a space ("left shift") would not read back as one word; such keys do nothing
    // in the game, so they are kept out of the recording and of the run alike.
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                             [](const InputEvent& e) {
                                 return (e.kind == InputEvent::Key || e.kind == InputEvent::Click) &&
                                        (e.key.empty() || e.key.find_first_of(" \t#") != std::string::npos);
                             }),
              out.end());
    // Before any BeginFrame `current` is 0, and the caller's frame number is used instead.
    for (size_t i = before; i < out.size(); ++i) Line(FormatInputEvent(current > 0 ? current : frame, out[i]));
    if (file) std::fflush(file);
}

void InputRecorder::Finish(long frames) {
    if (finished) return;
    finished = true;
    WriteHeader("frames", std::to_string(frames));
    if (file) std::fflush(file);
}

}  // namespace tf
