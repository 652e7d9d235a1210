// An --input script: parsed, then polled frame by frame across the frames it names.
#include <vector>

#include "app/InputScript.h"
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    InputScript script;
    std::string error;
    if (!script.Parse(fuzz::Text(data, size), "fuzz-input.txt", error)) return 0;
    std::vector<InputEvent> events;
    for (long frame = 1; frame <= 64; ++frame) script.Poll(frame, events);
    return 0;
}
