// A quick JSON reader for the common shape of content files, several times faster than the
// library's parser, which keeps every character of every token for its error messages. It takes
// only plain JSON it is sure of (ASCII text, integers of up to 18 digits, shallow nesting) and
// gives exactly the document the library would; anything else, valid or not, it declines, and the
// caller parses with the library, so messages for bad JSON stay the library's own.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace tf {

// True with `out` set when `text` is one JSON value this reader takes; false leaves `out` alone.
bool ParseJsonQuickly(std::string_view text, nlohmann::json& out);

}  // namespace tf
