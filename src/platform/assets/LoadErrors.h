// Collects content problems with the file, the field and the reason, so a designer sees every
// fault of a load at once instead of a crash at the first.
#pragma once

#include <string>
#include <vector>

namespace tf {

struct LoadErrors {
    std::vector<std::string> messages;
    void Add(const std::string& file, const std::string& field, const std::string& reason) {
        messages.push_back(file + ": " + (field.empty() ? "" : "field '" + field + "': ") + reason);
    }
    bool Empty() const { return messages.empty(); }
    std::string Joined() const {
        std::string s;
        for (const auto& m : messages) s += m + "\n";
        return s;
    }
};

}  // namespace tf
