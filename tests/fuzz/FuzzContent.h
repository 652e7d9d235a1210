// What every fuzz target over the content loaders starts from: the shipped content, loaded and
// checked once per process the way the game loads it, so that one input replaces one file of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

#ifndef TILEFALL_CONTENT_DIR
#define TILEFALL_CONTENT_DIR "content"
#endif

namespace tf::fuzz {

struct Shipped {
    std::unique_ptr<Assets> assets;
    GameConfig* config = nullptr;

    static Shipped& Get() {
        static Shipped* shipped = [] {
            auto* s = new Shipped;
            RegisterGameComponents();
            s->assets = std::make_unique<Assets>();
            LoadErrors errors;
            s->assets->Load(TILEFALL_CONTENT_DIR, errors);
            s->config = s->assets->LoadConfig<GameConfig>(std::string(TILEFALL_CONTENT_DIR) + "/config/GameConfig.json",
                                                          errors);
            if (!errors.Empty() || !s->config) {
                Log::Error("fuzz: the shipped content does not load:\n" + errors.Joined());
                std::abort();
            }
            return s;
        }();
        return *shipped;
    }
};

// FUZZ_VERBOSE=1 prints what the loader said about each input, to see what a case exercises.
inline void Report(const LoadErrors& errors) {
    static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%s--\n", errors.Empty() ? "accepted\n" : errors.Joined().c_str());
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace tf::fuzz
