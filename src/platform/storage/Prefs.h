// The game's persistent integers by key, as the game logic reaches them: backed by the SQLite
// store the app opened, or by memory alone when none is attached (tests, tools).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tf {

class KeyValueStore;

class Prefs {
public:
    static void Attach(KeyValueStore* store);  // null: memory only
    static KeyValueStore* Attached();
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace tf
