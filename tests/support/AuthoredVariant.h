// Runs that check the shipped configuration's own numbers (piggy-bank size, level order, frame
// budgets of the first level) give their new player the authored variant (0) instead of a drawn one.
#pragma once

#include <filesystem>

#include "platform/storage/KeyValueStore.h"

namespace tf::testing {

inline void PinAuthoredVariant(const std::filesystem::path& dataDir) {
    auto store = KeyValueStore::Open(dataDir, nullptr);
    if (store && !store->HasKey("GameConfigVariant")) store->SetInt("GameConfigVariant", 0);
}

}  // namespace tf::testing
