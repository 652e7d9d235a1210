// A scripted finger for headless runs: one event a line, "FRAME down X Y", "FRAME move X Y",
// "FRAME up X Y", "FRAME rdown", "FRAME key K", "FRAME click NAME"; '#' starts a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace tf {

class InputScript : public InputSource {
public:
    // The last frame a script may name: far beyond any run, far below where a frame count overflows.
    static constexpr long kMaxFrame = 1000000000000L;
    // On a fault returns false with "FILE:LINE: reason" in `error`.
    bool Load(const std::string& file, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    void Poll(long frame, std::vector<InputEvent>& out) override;
    size_t EventCount() const;

private:
    std::multimap<long, InputEvent> events;
};

}  // namespace tf
