/*
 * Checks a store of integers kept in an SQLite file, both through its own interface and from
 * outside: through a second plain connection, the raw bytes on disk and the captured log. Each
 * test works in a temporary directory of its own and mostly writes, closes the store by leaving a
 * scope, then reopens it to see what really reached the file. Damaged files are made on purpose
 * and must be moved aside with a warning, while unusable locations must give an error and no
 * store. The last tests fork a writer and kill it to show which writes outlive a crash.
 */
#include "platform/storage/KeyValueStore.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/Log.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A second, plain connection to the file, for looking at it the way any other SQLite client would.
class RawDb {
public:
    // Opening creates the file when it is absent, which the damage makers below rely on. A
    // constructor cannot hold an ASSERT, which returns from its function, so a failure here is
    // only recorded.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        // SQLite allocates the message on failure and leaves it null on success. It belongs to the
        // caller, hence the sqlite3_free below, which accepts null.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // Every row, its columns joined by '|'.
    std::vector<std::string> Query(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // If preparing failed, stmt is null and the step returns an error code instead of a row,
        // so the result is simply empty.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // The text belongs to SQLite and lasts only until the next step, so it is copied
                // into the row at once. A null column is written as NULL.
                row += (c ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db = nullptr;
};

// Reads the file in binary so the bytes can be compared exactly. A file that cannot be opened
// reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tf_store_XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer, and root may be taken from the pattern only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Only named here, not created: opening a store has to make the directory, and tests that
        // need it earlier create it themselves.
        dataDir = root / "data";
        log = std::make_shared<CaptureSink>();
        Log::AddSink(log);
    }
    void TearDown() override {
        Log::ClearSinks();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot turn a
        // passing test into a failing one.
        fs::remove_all(root, ec);
    }

    // The error text must stay empty on success, also when a damaged file was moved aside: that is
    // reported through the log. A failure is only recorded here, so callers check the pointer
    // before using it.
    std::unique_ptr<KeyValueStore> OpenStore() {
        std::string error;
        auto store = KeyValueStore::Open(dataDir, &error);
        EXPECT_NE(store, nullptr) << error;
        EXPECT_TRUE(error.empty()) << error;
        return store;
    }

    fs::path StoreFile() const { return dataDir / KeyValueStore::FileName; }

    // The prefix also matches the moved -wal and -shm companions, so one damaged store can give up
    // to three entries. Directory order is unspecified, hence the sort.
    std::vector<fs::path> DamagedFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().starts_with("progress.sqlite3.damaged-"))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path root;
    fs::path dataDir;
    std::shared_ptr<CaptureSink> log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"HIGH_SCORE_LEVEL_KEY", 12}, {"money", 0}, {"negative", -7}, {"max", INT32_MAX}, {"min", INT32_MIN}};
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : values) store->SetInt(key, value);
        store->SetInt("overwritten", 1);
        store->SetInt("overwritten", 2);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // The default of 99 is none of the stored values, so a lost key cannot pass as a correct read.
    for (const auto& [key, value] : values) EXPECT_EQ(store->GetInt(key, 99), value) << key;
    EXPECT_EQ(store->GetInt("overwritten"), 2);
    EXPECT_EQ(log->Entries(), std::vector<LogEntry>{}) << "a healthy store opens without a word";
    EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(KeyValueStoreTest, AbsentKeyReadsTheDefaultAndStoredZeroIsNotAbsent) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_FALSE(store->HasKey("missing"));

    store->SetInt("zero", 0);
    EXPECT_TRUE(store->HasKey("zero"));
    // A default other than zero is what tells the stored 0 apart from a missing key.
    EXPECT_EQ(store->GetInt("zero", 7), 0);
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEverything) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        store->DeleteKey("b");
        // Deleting a key that was not there must leave the others alone; the end of the test also
        // checks that it logged no error.
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetInt("b", -1), -1);
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_EQ(store->GetInt("c"), 3);
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("b")) << "a delete is committed like a write";
        EXPECT_TRUE(store->HasKey("a"));
        // Done on a reopened store, so the keys it removes are ones read from the file, not ones
        // written through the same connection.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("c"));
        store->SetInt("after", 5);  // the table is still there
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("after"), 5);
    EXPECT_FALSE(log->Contains(LogLevel::Error, "")) << "deleting an absent key is not an error";
}

TEST_F(KeyValueStoreTest, KeysWithQuotesAndOddCharactersRoundTrip) {
    // One key holds SQL that would drop the table if keys were pasted into statements. The key
    // with a NUL is built with its length of 10, because the literal alone would end after "nul"
    // and equal the key below it.
    const std::vector<std::string> keys = {
        "it's",
        "\"double\"",
        "x'); DROP TABLE kv; --",
        "",
        " leading and trailing ",
        "%_ like wildcards",
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",  // UTF-8
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        "nul",  // must not collide with the key above
        std::string(2000, 'k'),
    };
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // Each key gets its own value, from 100 upwards, so two keys treated as one show up as a
        // wrong number in the read below.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(100 + i));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->HasKey(keys[i])) << "key #" << i;
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int32_t>(100 + i)) << "key #" << i;
    }
    store.reset();
    RawDb raw(StoreFile());
    // Counting rows from outside proves that no two keys shared a row and that none of them was
    // split or dropped.
    EXPECT_EQ(raw.Query("SELECT count(*) FROM kv"), std::vector<std::string>{std::to_string(keys.size())});
}

TEST_F(KeyValueStoreTest, FileHoldsTheKvTableInWalMode) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->FilePath(), StoreFile());
        store->SetInt("level", 3);
    }
    ASSERT_TRUE(fs::is_regular_file(StoreFile()));
    RawDb raw(StoreFile());
    // SQLite keeps the text of the statement that made the table, so this compares the schema
    // letter by letter and changes with any rewording of it.
    EXPECT_EQ(raw.Query("SELECT type, name, sql FROM sqlite_master WHERE name = 'kv'"),
              std::vector<std::string>{"table|kv|CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"});
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(raw.Query("PRAGMA table_info(kv)"),
              (std::vector<std::string>{"0|key|TEXT|0|NULL|1", "1|value|INTEGER|1|NULL|0"}));
    // WAL mode is recorded in the file itself, so a new connection reports it without having set
    // it.
    EXPECT_EQ(raw.Query("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(raw.Query("SELECT key, value, typeof(value) FROM kv"), std::vector<std::string>{"level|3|integer"});
}

TEST_F(KeyValueStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto a = OpenStore();
    auto b = OpenStore();
    ASSERT_TRUE(a && b);
    // A store that cached this first answer would go on returning 0 after the write made through
    // a.
    EXPECT_EQ(b->GetInt("coins"), 0);  // b has read the key once before a writes it
    a->SetInt("coins", 40);
    EXPECT_EQ(b->GetInt("coins"), 40);
    b->SetInt("coins", 15);
    EXPECT_EQ(a->GetInt("coins"), 15);
    a->DeleteKey("coins");
    EXPECT_FALSE(b->HasKey("coins"));
}

TEST_F(KeyValueStoreTest, CreatesMissingDataDirectories) {
    // Three levels are missing at once, so making only the last directory would not be enough.
    dataDir = root / "a" / "b" / "c";
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::is_directory(dataDir));
    EXPECT_TRUE(fs::exists(StoreFile()));
}

// SQLite would follow a link where the store file or its companions lie and write wherever it
// points; a link leading out of the data directory is refused before anything is opened.
TEST_F(KeyValueStoreTest, LinksLeadingOutOfTheDataDirectoryAreRefused) {
    struct Case {
        const char* what;
        std::string link;       // the name inside the data directory
        // A relative target is resolved from the link's own directory, so the last case lands in
        // the kept folder inside the data directory.
        fs::path target;        // where it points
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a dangling store link outside", KeyValueStore::FileName, root / "elsewhere.sqlite3", true},
        {"a store link to a file outside", KeyValueStore::FileName, root / "existing.sqlite3", true},
        {"a -wal link outside", std::string(KeyValueStore::FileName) + "-wal", root / "elsewhere-wal", true},
        {"a link to a chain of links outside", KeyValueStore::FileName, root / "hop", true},
        {"a relative link staying inside", KeyValueStore::FileName, "kept/progress.sqlite3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link of the previous case along with the directory; remove_all deletes links
        // without following them. What lies outside is then reset separately.
        fs::remove_all(dataDir);
        fs::remove_all(root / "elsewhere.sqlite3");
        fs::remove_all(root / "elsewhere-wal");
        fs::create_directories(dataDir / "kept");
        WriteBytes(root / "existing.sqlite3", "");
        fs::remove(root / "hop");
        // The target does not exist, so the chain case goes through two links to a missing file.
        // Looking only at the first link would not show where it finally ends.
        fs::create_symlink(root / "elsewhere.sqlite3", root / "hop");
        fs::create_symlink(c.target, dataDir / c.link);
        std::string error;
        auto store = KeyValueStore::Open(dataDir, &error);
        if (c.refused) {
            EXPECT_EQ(store, nullptr);
            EXPECT_THAT(error, HasSubstr("symbolic link leading out of the data directory"));
            // The message has to name the very link at fault, which for the companion case is the
            // -wal name and not the store file.
            EXPECT_THAT(error, HasSubstr(c.link));
            // Refusal must come before SQLite opens anything: following the dangling link would
            // have created this file, and the existing one must still be empty.
            EXPECT_FALSE(fs::exists(root / "elsewhere.sqlite3"));
            EXPECT_EQ(ReadBytes(root / "existing.sqlite3"), "");
        } else {
            ASSERT_NE(store, nullptr) << error;
            store->SetInt("k", 1);
            // The link was followed, as the store's file now lies where it points.
            EXPECT_TRUE(fs::exists(dataDir / "kept" / "progress.sqlite3"));
        }
    }
}

TEST_F(KeyValueStoreTest, UnusableLocationGivesNullAndAnErrorNamingThePath) {
    const fs::path regularFile = root / "not-a-dir";
    WriteBytes(regularFile, "x");
    const fs::path storeIsADirectory = root / "store-is-dir";
    // A directory sits where the store file belongs. The check after the loop makes sure it was
    // left in place and not moved aside like a damaged file.
    fs::create_directories(storeIsADirectory / KeyValueStore::FileName);

    struct Case {
        const char* what;
        fs::path dir;
        std::string named;  // the path the message must name
    };
    const std::vector<Case> cases = {
        {"a directory under a regular file", regularFile / "data", (regularFile / "data").string()},
        {"a regular file as the directory", regularFile, regularFile.string()},
        {"the store file is a directory", storeIsADirectory,
         (storeIsADirectory / KeyValueStore::FileName).string()},
    };
    for (const Case& c : cases) {
        std::string error;
        auto store = KeyValueStore::Open(c.dir, &error);
        EXPECT_EQ(store, nullptr) << c.what;
        EXPECT_THAT(error, HasSubstr(c.named)) << c.what;
    }
    EXPECT_EQ(ReadBytes(regularFile), "x");
    EXPECT_TRUE(fs::is_directory(storeIsADirectory / KeyValueStore::FileName)) << "not mistaken for damage";
    EXPECT_EQ(KeyValueStore::Open(regularFile, nullptr), nullptr) << "the error text is optional";
}

TEST_F(KeyValueStoreTest, ReadOnlyDirectoryGivesNullAndAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    fs::create_directories(dataDir);
    // The owner may still list and enter the directory but not create files in it.
    fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    auto store = KeyValueStore::Open(dataDir, &error);
    // Write access is put back before the checks, so the teardown can delete whatever lies inside.
    fs::permissions(dataDir, fs::perms::owner_all);
    EXPECT_EQ(store, nullptr);
    EXPECT_THAT(error, HasSubstr(dataDir.string()));
    EXPECT_THAT(error, HasSubstr("not writable"));
}

// Ways a progress file can be unusable; each is moved aside and play starts from an empty store.
struct Damage {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Receives the path where the store file belongs, in a directory that already exists, and
    // leaves an unusable file there.
    std::function<void(const fs::path& file)> make;
};

// The store closes on return, so callers can then change bytes in the file with no connection open
// on it.
void WriteStoreWithKeys(const fs::path& dataDir, int count) {
    std::string error;
    auto store = KeyValueStore::Open(dataDir, &error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i < count; ++i) store->SetInt("key" + std::to_string(i), i);
}

// Three kinds of damage: bytes that are no database, a real store with some bytes overwritten, and
// a sound database whose kv is not the expected table. The last kind can be found only by looking
// at the schema.
const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& file) { WriteBytes(file, std::string(5000, '\x5a') + "not sqlite"); }},
    {"GarbageWithCompanionFiles",
     [](const fs::path& file) {
         WriteBytes(file, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage!!");
         WriteBytes(file.string() + "-wal", "stale wal");
         WriteBytes(file.string() + "-shm", "stale shm");
     }},
    {"FailsQuickCheck",
     [](const fs::path& file) {
         WriteStoreWithKeys(file.parent_path(), 500);
         // The header's freelist count (bytes 36..39) no longer matches the pages on the list.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(36);
         // The length is passed because the bytes contain NULs. SQLite's header numbers are
         // big-endian, so these four read as 5 pages, while a store from which nothing was deleted
         // has none on that list.
         f.write("\x00\x00\x00\x05", 4);
     }},
    {"CorruptTreePage",
     [](const fs::path& file) {
         WriteStoreWithKeys(file.parent_path(), 2000);
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages this is byte 12288, the start of the fourth page, where a tree
         // page keeps its own header. The 2000 keys, held in the table and again in the key's
         // index, carry the file well past it.
         f.seekp(4096 * 3);
         f.write(std::string(64, '\xff').data(), 64);
     }},
    {"KvWithOtherColumns", [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE kv(a, b)"); }},
    {"KvWithoutUniqueKey",
     [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE kv(key TEXT, value INTEGER)"); }},
    {"KvIsAView", [](const fs::path& file) { RawDb(file).Exec("CREATE VIEW kv AS SELECT 1 AS key, 2 AS value"); }},
};

class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithAWarningAndAFreshStoreOpens) {
    fs::create_directories(dataDir);
    GetParam().make(StoreFile());
    // Taken after the damage and before the store opens, so it is what the moved file must still
    // contain.
    const std::string damagedBytes = ReadBytes(StoreFile());
    const bool hadWal = fs::exists(StoreFile().string() + "-wal");
    // Some makers open a store themselves; clearing the log leaves only what the coming open
    // reports.
    log->Clear();

    auto store = OpenStore();
    ASSERT_TRUE(store);
    // The makers that fill a real store write key1, so finding it here would mean that old content
    // was carried over.
    EXPECT_FALSE(store->HasKey("key1")) << "play starts fresh";
    store->SetInt("fresh", 1);
    EXPECT_EQ(store->GetInt("fresh"), 1);

    const auto damaged = DamagedFiles();
    // The pattern must match the whole name, which ends after eight digits, a dash and six digits.
    // That picks the main file and passes over companions with a further suffix.
    const auto main = std::find_if(damaged.begin(), damaged.end(), [](const fs::path& p) {
        return std::regex_match(p.filename().string(),
                                std::regex(R"(progress\.sqlite3\.damaged-\d{8}-\d{6})"));
    });
    ASSERT_NE(main, damaged.end());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files' binary contents.
    EXPECT_TRUE(ReadBytes(*main) == damagedBytes) << "the damaged file is kept as it was";
    if (hadWal) {
        // Companions have to move together with the main file under the same new name. Left in
        // place, they would lie beside the fresh store, which uses those names itself.
        EXPECT_EQ(ReadBytes(main->string() + "-wal"), "stale wal");
        EXPECT_EQ(ReadBytes(main->string() + "-shm"), "stale shm");
    }

    const auto warnings = log->Entries();
    // One warning for the whole event, even when three files were moved, and it names both the old
    // path and the new one.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, LogLevel::Warning);
    EXPECT_THAT(warnings[0].message, HasSubstr(StoreFile().string()));
    EXPECT_THAT(warnings[0].message, HasSubstr(main->string()));

    store.reset();
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("fresh"), 1) << "the fresh store is a healthy one";
    // An unchanged count shows that the reopen did not take the fresh store for damaged and move
    // it as well.
    EXPECT_EQ(DamagedFiles().size(), damaged.size());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, SecondDamageWithinTheSameSecondKeepsBothCopies) {
    fs::create_directories(dataDir);
    WriteBytes(StoreFile(), std::string(3000, '\x01'));
    // The store is a temporary and is closed again by the end of this statement, so the next write
    // replaces a fresh store file that nobody holds open.
    ASSERT_TRUE(OpenStore());
    WriteBytes(StoreFile(), std::string(3000, '\x02'));
    ASSERT_TRUE(OpenStore());
    const auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 2u);
    // Both copies must survive even if they were named within one second. The set compares
    // contents without depending on which copy sorts first.
    std::set<std::string> contents;
    for (const auto& p : damaged) contents.insert(ReadBytes(p));
    EXPECT_EQ(contents, (std::set<std::string>{std::string(3000, '\x01'), std::string(3000, '\x02')}));
    EXPECT_EQ(log->CountContaining(LogLevel::Warning, "damaged"), 2);
}

TEST_F(KeyValueStoreTest, ValueOutsideTheStoreRangeIsClampedOrDefaultedWithAWarning) {
    // Opens and closes a store just to have the table made; the rows are then put in from outside,
    // since SetInt takes only 32-bit values.
    ASSERT_TRUE(OpenStore());
    {
        RawDb raw(StoreFile());
        // An INTEGER column in SQLite still keeps text it cannot convert, and keeps 2.5 as a real
        // number, so all four rows go in as written.
        raw.Exec("INSERT INTO kv VALUES('huge', 5000000000), ('tiny', -5000000000), ('text', 'abc'), "
                 "('real', 2.5)");
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    struct Case {
        const char* key;
        int32_t expected;
    };
    // Numbers too large for 32 bits are clamped: 5000000000 becomes 2147483647. Text and fractions
    // have no nearest value to take, so the caller's default of 42 is returned.
    for (const Case c : {Case{"huge", INT32_MAX}, Case{"tiny", INT32_MIN}, Case{"text", 42}, Case{"real", 42}}) {
        log->Clear();
        EXPECT_EQ(store->GetInt(c.key, 42), c.expected) << c.key;
        EXPECT_TRUE(log->Contains(LogLevel::Warning, std::string("'") + c.key + "'")) << c.key;
    }
}

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedAsAnErrorWithTheKeyAndTheCause) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // This row is needed by the delete cases too: triggers run for each row, so deleting from an
    // empty table would fire none and succeed.
    store->SetInt("existing", 1);
    {
        RawDb raw(StoreFile());
        // Triggers that abort make SQLite itself refuse the writes, while the file stays readable
        // and the store stays open.
        raw.Exec("CREATE TRIGGER no_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;"
                 "CREATE TRIGGER no_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;"
                 "CREATE TRIGGER no_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;");
    }
    struct Case {
        const char* what;
        std::function<void()> write;
        // Empty for DeleteAll, which has no single key to name; the check for the key is then left
        // out.
        std::string key;
    };
    const std::vector<Case> cases = {
        {"new key", [&] { store->SetInt("new key", 5); }, "new key"},
        {"existing key", [&] { store->SetInt("existing", 2); }, "existing"},
        {"delete", [&] { store->DeleteKey("existing"); }, "existing"},
        {"delete all", [&] { store->DeleteAll(); }, ""},
    };
    for (const Case& c : cases) {
        log->Clear();
        c.write();
        const auto entries = log->Entries();
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].level, LogLevel::Error) << c.what;
        if (!c.key.empty()) {
            EXPECT_THAT(entries[0].message, HasSubstr("'" + c.key + "'")) << c.what;
        }
        EXPECT_THAT(entries[0].message, HasSubstr("writes refused")) << c.what;
    }
    // The refused writes must leave no trace: the new key is absent and the old row has kept its
    // value through an overwrite and two deletes.
    EXPECT_FALSE(store->HasKey("new key"));
    EXPECT_EQ(store->GetInt("existing"), 1);
}

// A child writes keys 1..N, reporting each count through a pipe once SetInt has returned; the parent
// kills it mid-stream. Every reported write must be on disk, whatever the kill interrupted.
TEST_F(KeyValueStoreTest, WriterKilledMidStreamKeepsEveryWriteThatReturned) {
    // Stops the writer after its first write, after a few dozen and after a few hundred, each time
    // in a directory of its own.
    for (int killAfter : {1, 40, 250}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " writes");
        dataDir = root / ("kill-" + std::to_string(killAfter));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            std::string error;
            auto store = KeyValueStore::Open(dataDir, &error);
            // _exit leaves at once, without the destructors and exit handlers that the child
            // inherited from the test program. The codes 3 and 4 tell a failed open from a failed
            // report.
            if (!store) ::_exit(3);
            for (int32_t i = 1; i <= 1000000; ++i) {
                // The count goes into the pipe only after SetInt has returned, so a number the
                // parent reads stands for a write that must last.
                store->SetInt("k" + std::to_string(i), i);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // Counts rise by one, so the last number read is also how many writes were reported. The
        // parent has closed its own write end, so the final read loop ends once the dead child's
        // end is gone.
        int32_t reported = 0, n = 0;
        while (reported < killAfter && ::read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &n, sizeof n) == sizeof n) reported = n;  // reports already in the pipe
        ::close(fds[0]);
        int status = 0;
        // Waiting makes sure the writer is gone, with its file locks, before the store is opened
        // here.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
        // Fewer reports than asked for would mean the pipe ended early, and the checks below would
        // then prove little.
        ASSERT_GE(reported, killAfter);

        log->Clear();
        auto store = OpenStore();
        ASSERT_TRUE(store);
        int missing = 0;
        // Only reported keys are checked. The kill may fall between a commit and its report, so
        // one more key may be in the file, and that is allowed.
        for (int32_t i = 1; i <= reported; ++i)
            if (store->GetInt("k" + std::to_string(i), -1) != i) ++missing;
        EXPECT_EQ(missing, 0) << "of " << reported << " reported writes";
        // Recovering after a kill is normal work and must not be mistaken for damage.
        EXPECT_FALSE(log->Contains(LogLevel::Warning, "damaged"));
        EXPECT_TRUE(DamagedFiles().empty());
    }
}

TEST_F(KeyValueStoreTest, ABatchIsOneCommitAtTheEndOfTheOutermostOne) {
    auto store = OpenStore();
    // A second store on the same file sees only what has been committed, so it shows when the
    // batch really ends.
    auto other = OpenStore();
    ASSERT_TRUE(store && other);
    {
        KeyValueStore::Batch outer(store.get());
        store->SetInt("a", 1);
        {
            KeyValueStore::Batch inner(store.get());
            store->SetInt("b", 2);
        }
        // The key is set and deleted within the same batch, so the other store must not see it at
        // any time.
        store->DeleteKey("a");
        store->SetInt("c", 3);
        EXPECT_EQ(store->GetInt("b"), 2) << "the batch's own store reads its writes at once";
        EXPECT_FALSE(store->HasKey("a"));
        // In WAL mode a reader is not held up by an open write transaction; it reads the state of
        // the last commit.
        EXPECT_FALSE(other->HasKey("b")) << "an inner batch's end commits nothing";
        EXPECT_FALSE(other->HasKey("c"));
    }
    EXPECT_EQ(other->GetInt("b"), 2);
    EXPECT_EQ(other->GetInt("c"), 3);
    EXPECT_FALSE(other->HasKey("a"));
    store->SetInt("d", 4);
    EXPECT_EQ(other->GetInt("d"), 4) << "after the batch every write commits on its own again";
    KeyValueStore::Batch none(nullptr);  // no store attached: nothing to batch, no fault
}

TEST_F(KeyValueStoreTest, KilledInsideABatchKeepsEveryEarlierWriteAndNoneOfTheBatch) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        std::string error;
        auto store = KeyValueStore::Open(dataDir, &error);
        if (!store) ::_exit(3);
        // Written outside any batch, so each of these is committed by the time its call returns.
        for (int32_t i = 1; i <= 50; ++i) store->SetInt("kept" + std::to_string(i), i);
        KeyValueStore::Batch batch(store.get());
        for (int32_t i = 1; i <= 50; ++i) store->SetInt("batch" + std::to_string(i), i);
        // Overwrites a key that is already committed. After the kill it must read 1 again, not -1,
        // which shows that changes are undone as well as additions.
        store->SetInt("kept1", -1);
        const char ready = 'r';
        // Tells the parent that the batch is open and filled. The child then pauses until it is
        // killed, so the batch's destructor does not run and nothing gets committed.
        if (::write(fds[1], &ready, 1) != 1) ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    ::close(fds[1]);
    char ready = 0;
    // Blocks until the child is inside the batch, so the kill cannot come too early. If the child
    // left before that, the read returns 0 and the test stops here.
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::kill(pid, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";

    auto store = OpenStore();
    ASSERT_TRUE(store);
    int lost = 0, leaked = 0;
    for (int32_t i = 1; i <= 50; ++i) {
        // The default of -2 differs from each kept value and from the -1 written inside the batch,
        // so a missing key and a leaked overwrite both count as lost.
        if (store->GetInt("kept" + std::to_string(i), -2) != i) ++lost;
        if (store->HasKey("batch" + std::to_string(i))) ++leaked;
    }
    EXPECT_EQ(lost, 0) << "writes committed before the batch, or overwritten inside it";
    EXPECT_EQ(leaked, 0) << "part of an unfinished batch reached the file";
    EXPECT_TRUE(DamagedFiles().empty());
}

}  // namespace
}  // namespace tf
