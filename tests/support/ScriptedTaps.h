// An input source for interface tests: events staged by frame number, handed out in the frame
// they belong to.
#pragma once

#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace tf::testing {

struct Taps : InputSource {
    std::vector<std::pair<long, InputEvent>> events;
    void Poll(long frame, std::vector<InputEvent>& out) override {
        for (auto& [f, e] : events)
            if (f == frame) out.push_back(e);
    }
};

}  // namespace tf::testing
