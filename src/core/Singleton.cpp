/*
 * Turns C++ type identities into readable names: the full form demangles and swaps scope
 * separators for dots, and the short form keeps what follows the last dot.
 */
#include "core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tf {

std::string FullTypeNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the holder releases it with free; a
    // failure falls back to the mangled name.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "tf::GameConfig" → "tf.GameConfig"
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string TypeNameOf(const std::type_info& type) {
    std::string full = FullTypeNameOf(type);
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace tf
