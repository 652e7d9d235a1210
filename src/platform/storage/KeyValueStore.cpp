#include "platform/storage/KeyValueStore.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <fmt/core.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/log/Log.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another connection's commit, short enough not to freeze the game for long.
constexpr int kBusyTimeoutMs = 2000;

// Codes that mean the bytes on disk are not a usable database, as opposed to a file we cannot reach.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement to completion, keeping the first column of its first row.
int Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            *firstRow = text ? text : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checked before SQLite sees the file: opening it would reset or truncate -wal/-shm files lying beside
// it, and those belong with the damaged file for anyone trying to recover it.
bool HasForeignHeader(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[sizeof kMagic] = {};
    // What a stream's read would give: as much of the header as there is, up to a failed read.
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got > 0 && (got < sizeof header || std::memcmp(header, kMagic, sizeof header) != 0);
}

// quick_check reports can run to many lines; the log line keeps the start of it.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    constexpr size_t kMaxLength = 200;
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    return text;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    assert(key.size() <= static_cast<size_t>(INT_MAX));
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than as "".
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Ends a statement's run at once so no read transaction stays open between calls.
void Finish(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

bool PrepareDirectory(const fs::path& dir, std::string* error) {
    if (dir.empty()) {
        *error = "no data directory given for the progress store";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        *error = fmt::format("cannot create the data directory '{}': {}", dir.string(), ec.message());
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        *error = fmt::format("the data directory '{}' is not a directory", dir.string());
        return false;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        *error = fmt::format("the data directory '{}' is not writable: {}", dir.string(), std::strerror(errno));
        return false;
    }
    return true;
}

// SQLite follows a symbolic link where the store's file (or its -wal/-shm companions) should be, and
// would create or overwrite whatever it points at: a link is accepted only when it stays inside the
// data directory.
bool LinksStayInside(const fs::path& dir, const fs::path& file, std::string* error) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(dir, ec);
    if (ec) {
        *error = fmt::format("cannot resolve the data directory '{}': {}", dir.string(), ec.message());
        return false;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path p = fs::path(file.string() + suffix);
        std::error_code ignored;
        if (!fs::is_symlink(fs::symlink_status(p, ignored))) continue;
        ec.clear();
        // Followed link by link: a dangling link has no canonical form of its own.
        auto isLink = [](const fs::path& q) {
            std::error_code ignored;  // a missing file is simply no link
            return fs::is_symlink(fs::symlink_status(q, ignored));
        };
        fs::path target = p;
        for (int hops = 0; hops < 40 && !ec && isLink(target); ++hops) {
            const fs::path next = fs::read_symlink(target, ec);
            target = next.is_absolute() ? next : target.parent_path() / next;
        }
        if (!ec && isLink(target)) ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        if (!ec) target = fs::weakly_canonical(target, ec);
        bool inside = !ec;
        if (inside) {
            auto r = root.begin();
            auto t = target.begin();
            for (; inside && r != root.end(); ++r, ++t) inside = t != target.end() && *t == *r;
            inside = inside && t != target.end();  // the folder itself is no file
        }
        if (!inside) {
            *error = fmt::format("'{}' is a symbolic link leading out of the data directory '{}'; the progress "
                                 "store is kept only inside it",
                                 p.string(), dir.string());
            return false;
        }
    }
    return true;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// Moves the file and its -wal/-shm companions to one free "damaged-<stamp>" name. A companion left
// behind could be replayed into the fresh store, so one that cannot be moved is deleted instead.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* error) {
    const std::string base = file.string() + ".damaged-" + LocalTimeStamp();
    std::error_code ec;
    fs::path target = base;
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = base + "-" + std::to_string(n);

    fs::rename(file, target, ec);
    if (ec) {
        *error = fmt::format("cannot move the damaged progress store '{}' aside to '{}': {}", file.string(),
                             target.string(), ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec && !fs::remove(companion, ec)) {
            *error = fmt::format("cannot move '{}' away from the fresh progress store: {}", companion.string(),
                                 ec.message());
            return false;
        }
    }
    *aside = target;
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path filePath, sqlite3* db) : filePath(std::move(filePath)), db(db) {}

KeyValueStore::~KeyValueStore() {
    for (sqlite3_stmt* stmt : {selectValue, upsertValue, deleteKey, deleteAll}) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::unique_ptr<KeyValueStore> KeyValueStore::TryOpen(const fs::path& file, bool* damaged, std::string* reason) {
    *damaged = false;
    if (HasForeignHeader(file)) {
        *reason = "not an SQLite database";
        *damaged = true;
        return nullptr;
    }
    sqlite3* db = nullptr;
    const int openRc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // From here the store owns the connection and closes it on every early return.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, db));
    if (openRc != SQLITE_OK) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(openRc);
        *damaged = IsDamage(openRc);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    auto fail = [&](int rc, const char* step, bool schemaStep) {
        *reason = fmt::format("{}: {}", step, sqlite3_errmsg(db));
        // Our fixed statements only fail with a plain error when the table has some other layout.
        *damaged = IsDamage(rc) || (schemaStep && (rc & 0xff) == SQLITE_ERROR);
        return nullptr;
    };

    std::string check;
    if (int rc = Run(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc, "integrity check", false);
    if (check != "ok") {
        *reason = fmt::format("integrity check: {}", OneLine(check));
        *damaged = true;
        return nullptr;
    }
    // Nothing is written before the file is known to be ours: a damaged one is kept exactly as found.
    std::string kvCount;
    if (int rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'", &kvCount); rc != SQLITE_OK)
        return fail(rc, "reading the schema", false);
    if (kvCount == "0") {
        // The log is chosen before the first write: a table created under the rollback journal and
        // the switch to WAL after it cost a first start eight syncs more than the table in WAL.
        if (int rc = Run(db, "PRAGMA journal_mode=WAL"); rc != SQLITE_OK) return fail(rc, "switching to WAL", false);
        if (int rc = Run(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"); rc != SQLITE_OK)
            return fail(rc, "creating table kv", false);
    }

    // The upsert only prepares when key is unique, so a kv of another layout (or a view) is caught here.
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&store->selectValue, "SELECT value FROM kv WHERE key = ?1"},
        {&store->upsertValue,
         "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&store->deleteKey, "DELETE FROM kv WHERE key = ?1"},
        {&store->deleteAll, "DELETE FROM kv"},
    };
    for (const auto& s : statements) {
        if (int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr); rc != SQLITE_OK)
            return fail(rc, "table kv cannot be used", true);
    }

    std::string mode;
    if (int rc = Run(db, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK)
        return fail(rc, "switching to WAL", false);
    if (mode != "wal")
        Log::Warning(fmt::format("Progress store '{}' runs in journal mode '{}', WAL is not available here",
                                 file.string(), mode));
    if (int rc = Run(db, "PRAGMA synchronous=FULL"); rc != SQLITE_OK) return fail(rc, "setting synchronous", false);
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& dataDir, std::string* error) {
    std::string scratch;
    std::string& err = error ? *error : scratch;
    err.clear();
    if (!PrepareDirectory(dataDir, &err)) return nullptr;

    const fs::path file = dataDir / FileName;
    if (!LinksStayInside(dataDir, file, &err)) return nullptr;
    bool damaged = false;
    std::string reason;
    if (auto store = TryOpen(file, &damaged, &reason)) return store;
    if (!damaged) {
        err = fmt::format("cannot open the progress store '{}': {}", file.string(), reason);
        return nullptr;
    }

    fs::path aside;
    if (!MoveAside(file, &aside, &err)) return nullptr;
    Log::Warning(fmt::format("Progress store '{}' is damaged ({}); moved it aside to '{}' and started a fresh one",
                             file.string(), reason, aside.string()));
    auto store = TryOpen(file, &damaged, &reason);
    if (!store)
        err = fmt::format("cannot create a fresh progress store '{}' after moving the damaged one aside: {}",
                          file.string(), reason);
    return store;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    BindKey(selectValue, key);
    const int rc = sqlite3_step(selectValue);
    if (rc == SQLITE_DONE) {
        Finish(selectValue);
        return defaultValue;
    }
    if (rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db);
        Finish(selectValue);
        Log::Error(fmt::format("Progress store: cannot read key '{}': {}", key, message));
        return defaultValue;
    }
    const int type = sqlite3_column_type(selectValue, 0);
    const int64_t stored = sqlite3_column_int64(selectValue, 0);
    const auto* raw = type == SQLITE_INTEGER ? nullptr : sqlite3_column_text(selectValue, 0);
    const std::string text = raw ? reinterpret_cast<const char*>(raw) : "NULL";
    Finish(selectValue);

    if (type != SQLITE_INTEGER) {
        Log::Warning(fmt::format("Progress store: key '{}' holds '{}', not an integer; reading {}", key, text,
                                 defaultValue));
        return defaultValue;
    }
    const int64_t clamped = std::clamp<int64_t>(stored, INT32_MIN, INT32_MAX);
    if (clamped != stored)
        Log::Warning(fmt::format("Progress store: key '{}' holds {}, outside the 32-bit range; reading {}", key,
                                 stored, clamped));
    return static_cast<int32_t>(clamped);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    BindKey(selectValue, key);
    const int rc = sqlite3_step(selectValue);
    const std::string message = rc == SQLITE_ROW || rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    Finish(selectValue);
    if (!message.empty()) Log::Error(fmt::format("Progress store: cannot read key '{}': {}", key, message));
    return rc == SQLITE_ROW;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    BindKey(upsertValue, key);
    sqlite3_bind_int(upsertValue, 2, value);
    const int rc = sqlite3_step(upsertValue);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    Finish(upsertValue);
    if (rc != SQLITE_DONE)
        Log::Error(fmt::format("Progress store: cannot write key '{}' = {}: {}", key, value, message));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    BindKey(deleteKey, key);
    const int rc = sqlite3_step(deleteKey);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    Finish(deleteKey);
    if (rc != SQLITE_DONE) Log::Error(fmt::format("Progress store: cannot delete key '{}': {}", key, message));
}

KeyValueStore::Batch::Batch(KeyValueStore* s) : store(s) {
    if (!store || store->batchDepth++ > 0) return;
    if (int rc = Run(store->db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        // Without the batch every write simply commits on its own, as outside one.
        Log::Warning(fmt::format("Progress store: cannot begin a batch of writes: {}", sqlite3_errmsg(store->db)));
        store->batchDepth = 0;
        store = nullptr;
    }
}

KeyValueStore::Batch::~Batch() {
    if (!store || --store->batchDepth > 0) return;
    if (int rc = Run(store->db, "COMMIT"); rc != SQLITE_OK) {
        Log::Error(fmt::format("Progress store: cannot commit a batch of writes, they are lost: {}",
                               sqlite3_errmsg(store->db)));
        // A transaction left open would swallow every later write.
        if (!sqlite3_get_autocommit(store->db)) Run(store->db, "ROLLBACK");
    }
}

void KeyValueStore::DeleteAll() {
    const int rc = sqlite3_step(deleteAll);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    Finish(deleteAll);
    if (rc != SQLITE_DONE) Log::Error(fmt::format("Progress store: cannot delete all keys: {}", message));
}

}  // namespace tf
