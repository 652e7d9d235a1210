/*
 * Turns the text of an input script into tables keyed by frame number, then answers per-frame
 * questions from them. Load reads the file and hands its text to Parse, which sorts each line into
 * pointer and key events, frame times, screen sizes, focus changes or header values. Poll serves
 * the scene's own frame count, shifted by the held frames, while the other lookups take the
 * script's frame numbers as they are. SetHeldFrames therefore has to be up to date before Poll is
 * called.
 */
#include "app/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tf {

namespace {
// Digits only: no sign, no spaces, nothing strtol would quietly wrap or clamp.
bool ParseFrame(const std::string& s, long& out) {
    // Eighteen digits stay below the limit of a 64-bit long (about 9.2e18), so the sum below
    // cannot overflow before the range check.
    if (s.empty() || s.size() > 18) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > InputScript::kMaxFrame) return false;
    out = v;
    return true;
}
// "# key: value", the key in lower-case letters and dashes; any other comment is only a comment.
void ReadHeaderLine(const std::string& comment, std::map<std::string, std::string>& header) {
    // For "# seed: 42" the text here is " seed: 42": i is 1, colon is 5, the key is "seed" and the
    // value "42". The first colon splits, so a time such as 09:30:00 stays whole in the value.
    size_t i = comment.find_first_not_of(' ');
    if (i == std::string::npos) return;
    size_t colon = comment.find(':', i);
    if (colon == std::string::npos || colon == i) return;
    for (size_t k = i; k < colon; ++k)
        if (!((comment[k] >= 'a' && comment[k] <= 'z') || comment[k] == '-')) return;
    std::string value = comment.substr(colon + 1);
    // With nothing but spaces the search gives npos, and erase then empties the value; the key is
    // still stored.
    value.erase(0, value.find_first_not_of(' '));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    header[comment.substr(i, colon - i)] = value;
}

bool ParseNumber(const std::string& s, float& out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Overflow gives infinity and "nan" parses as a number, so isfinite refuses both.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

bool InputScript::Load(const std::string& file, std::string& error) {
    std::error_code ec;
    // On some systems a folder opens like a file and fails only on reading, so it is named here. A
    // missing path raises no exception, thanks to ec, and falls through to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = file + ": is a folder, not an input script";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = file + ": cannot be read";
        return false;
    }
    return Parse(ss.str(), file, error);
}

// Adds to what the object already holds and stops at the first bad line; the lines before it stay
// stored.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // The number checks look for '\0' at the end of a word, so "5", NUL, "junk" would
        // otherwise pass as 5.
        if (line.find('\0') != std::string::npos) {
            error = name + ":" + std::to_string(lineNo) + ": the line holds a NUL byte; a script is plain text";
            return false;
        }
        if (auto hash = line.find('#'); hash != std::string::npos) {
            ReadHeaderLine(line.substr(hash + 1), header);
            line.resize(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on white space also drops the '\r' of Windows line ends.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        long frame = 0;
        if (!ParseFrame(w[0], frame))
            return fail("expected a frame number from 1 to " + std::to_string(kMaxFrame) + " first, got \"" + w[0] + "\"");
        if (w.size() < 2) return fail("expected an event after the frame number");
        InputEvent e;
        const std::string& kind = w[1];
        auto readXY = [&]() {
            if (w.size() != 4) return false;
            char* e1 = nullptr;
            char* e2 = nullptr;
            float x = std::strtof(w[2].c_str(), &e1);
            float y = std::strtof(w[3].c_str(), &e2);
            if (*e1 != '\0' || *e2 != '\0' || !std::isfinite(x) || !std::isfinite(y)) return false;
            e.position = {x, y};
            return true;
        };
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down" ? InputEvent::Down : kind == "move" ? InputEvent::Move : InputEvent::Up;
            if (!readXY()) return fail("\"" + kind + "\" takes two numbers: X Y in pixels");
        } else if (kind == "rdown") {
            if (w.size() != 2) return fail("\"rdown\" takes nothing more");
            e.kind = InputEvent::SecondaryDown;
        } else if (kind == "key") {
            if (w.size() != 3) return fail("\"key\" takes one key name");
            e.kind = InputEvent::Key;
            e.key = w[2];
        } else if (kind == "click") {
            if (w.size() != 3) return fail("\"click\" takes one button object name");
            e.kind = InputEvent::Click;
            e.key = w[2];
        } else if (kind == "back") {
            if (w.size() != 2) return fail("\"back\" takes nothing more");
            e.kind = InputEvent::Key;
            e.key = kBackKey;
        } else if (kind == "focus") {
            if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained"))
                return fail("\"focus\" takes \"lost\" or \"gained\"");
            // A multimap, so "lost" and "gained" on one frame are both kept, in order. These three
            // kinds continue past the events table, so Poll never delivers them.
            focusChanges.emplace(frame, w[2] == "gained");
            continue;
        } else if (kind == "dt") {
            float dt = 0;
            if (w.size() != 3 || !ParseNumber(w[2], dt) || dt <= 0 || dt > 1)
                return fail("\"dt\" takes the seconds of a frame, above 0 and at most 1");
            frameTimes[frame] = dt;
            continue;
        } else if (kind == "size") {
            float sw = 0, sh = 0;
            if (w.size() != 4 || !ParseNumber(w[2], sw) || !ParseNumber(w[3], sh) || sw < 1 || sh < 1 || sw > 65536 ||
                sh > 65536)
                return fail("\"size\" takes the screen's width and height in pixels, 1 to 65536");
            screenSizes[frame] = {sw, sh};
            continue;
        } else {
            return fail("unknown event \"" + kind + "\" (down, move, up, rdown, key, click, back, focus, dt, size)");
        }
        // Equal keys keep their insertion order, so a "down" and an "up" on the same frame arrive
        // as written.
        events.emplace(frame, e);
    }
    return true;
}

void InputScript::Poll(long frame, std::vector<InputEvent>& out) {
    // With 5 frames held, scene frame 11 reads script frame 16. Events are appended; out is not
    // cleared.
    auto range = events.equal_range(frame + heldFrames);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}

size_t InputScript::EventCount() const { return events.size(); }

std::vector<bool> InputScript::FocusAt(long frame) const {
    std::vector<bool> out;
    auto range = focusChanges.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

float InputScript::FrameTime(long frame, float fallback) const {
    // With "dt" lines at 10 and 50, frame 49 finds 50 and steps back to 10. Frame 9 finds the
    // first entry, so nothing precedes it and the fallback is used.
    auto it = frameTimes.upper_bound(frame);
    return it == frameTimes.begin() ? fallback : std::prev(it)->second;
}

bool InputScript::ScreenSizeAt(long frame, Vector2& size) const {
    auto it = screenSizes.find(frame);
    if (it == screenSizes.end()) return false;
    size = it->second;
    return true;
}

}  // namespace tf
