// A scripted finger for headless runs: one event a line, "FRAME down X Y", "FRAME move X Y",
// "FRAME up X Y", "FRAME rdown", "FRAME key K", "FRAME click NAME"; '#' starts a comment.
// A recorded run adds what a window varies from frame to frame: "FRAME dt S" (seconds per frame from
// that frame on) and "FRAME size W H" (the screen in pixels from that frame on), and header lines
// "# key: value" (seed, now, dev, content, frames) that say how the run was started.
// Two lines stand for what a phone does around the game: "FRAME back" (the back button) and
// "FRAME focus lost" / "FRAME focus gained" (the app goes to the background and comes back; the
// frames in between are held, nothing of the game runs in them).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace tf {

// The key name the phone's back button reaches the game as, from SDL and from a script's "back".
inline constexpr const char* kBackKey = "back";

class InputScript : public InputSource {
public:
    // The last frame a script may name: far beyond any run, far below where a frame count overflows.
    static constexpr long kMaxFrame = 1000000000000L;
    // On a fault returns false with "FILE:LINE: reason" in `error`.
    bool Load(const std::string& file, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    void Poll(long frame, std::vector<InputEvent>& out) override;
    size_t EventCount() const;
    // The frame time for `frame`: the last "dt" at or before it, else `fallback`.
    float FrameTime(long frame, float fallback) const;
    // The screen size a "size" line sets at exactly `frame`.
    bool ScreenSizeAt(long frame, Vector2& size) const;
    // The focus changes at exactly `frame`, in the script's order: false for lost, true for gained.
    std::vector<bool> FocusAt(long frame) const;
    // Frames held in the background do not reach the scene, so the scene's frame numbers fall
    // behind the script's by the frames held so far; events are looked up that much later.
    void SetHeldFrames(long held) { heldFrames = held; }
    // "# key: value" comment lines, by key (the last one of a key wins).
    const std::map<std::string, std::string>& Header() const { return header; }

private:
    std::multimap<long, InputEvent> events;
    std::map<long, float> frameTimes;
    std::map<long, Vector2> screenSizes;
    std::multimap<long, bool> focusChanges;
    long heldFrames = 0;
    std::map<std::string, std::string> header;
};

}  // namespace tf
