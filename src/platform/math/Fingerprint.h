// A quick 64-bit fingerprint of bytes (FNV-1a) for the records the game keeps beside its content:
// the recording's content checksum, the remembered content check and its folder stamp. It finds a
// changed file; it is no defence against a forged one, and nothing relies on it being one.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tf {

constexpr uint64_t kFingerprintStart = 14695981039346656037ull;

inline void FingerprintMix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

inline uint64_t Fingerprint(std::string_view text) {
    uint64_t h = kFingerprintStart;
    FingerprintMix(h, text.data(), text.size());
    return h;
}

// Sixteen lowercase hex digits, the form every record writes.
inline std::string FingerprintHex(uint64_t h) {
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, h);
    return out;
}

}  // namespace tf
