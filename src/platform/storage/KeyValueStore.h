// The player's progress: 32-bit integers by text key, kept in <data-dir>/progress.sqlite3. Every write
// outside a start-up batch is committed at once (WAL, synchronous=FULL), so progress survives a crash
// or a kill; a damaged file is moved aside and play starts fresh rather than stopping the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

class KeyValueStore {
public:
    static constexpr const char* FileName = "progress.sqlite3";

    // Creates dataDir when absent. Null, with the path and the cause in *error, when the directory
    // or the file cannot be used at all; the game cannot keep progress then.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& dataDir, std::string* error);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Every read asks the file, so two stores on one file always agree.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int32_t value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& FilePath() const { return filePath; }

    // Makes the writes of its lifetime one commit, so that many writes wait for one sync instead of
    // one each. Reads through this store see them at once, other stores when the batch ends; a kill
    // before then loses all of them, never a part. Only for writes that are made again when lost,
    // as the start-up's are (the scene's first Awake sets up keys from what is stored): a write the
    // player's progress depends on is made outside any batch and committed when it returns.
    // Batches nest; the outermost commits.
    class Batch {
    public:
        explicit Batch(KeyValueStore* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore* store;
    };

private:
    KeyValueStore(std::filesystem::path filePath, sqlite3* db);
    // One attempt at the file; *damaged tells a file to move aside from one that cannot be opened.
    static std::unique_ptr<KeyValueStore> TryOpen(const std::filesystem::path& file, bool* damaged,
                                                  std::string* reason);

    std::filesystem::path filePath;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
    int batchDepth = 0;
};

}  // namespace tf
