// SQLite settings store: typed values survive a reopen, a kill mid-write, and a broken file is moved aside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <sqlite3.h>

#include "sprig/Log.h"
#include "sprig/SqliteSettings.h"

namespace {

namespace fs = std::filesystem;
using sprig::SqliteSettings;

// True when a captured log line since the last call holds `part`.
bool loggedSince(const std::string& part) {
    bool found = false;
    for (const std::string& line : sprig::takeLogLines()) found = found || line.find(part) != std::string::npos;
    return found;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kelvo-store-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(SqliteSettings, ValuesKeepTheirTypesAcrossAReopen) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path() + "/nested/kelvo");
    {
        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getInt("actorCoinNum", 0), 0);
        EXPECT_TRUE(store->getBool("isplaymusic", true));
        EXPECT_EQ(store->getString("name", "none"), "none");
        store->setInt("actorCoinNum", 42);
        store->setInt("negative", -7);
        store->setBool("isplaymusic", false);
        // Quotes, a semicolon and SQL in keys and values travel as data, never as statements.
        store->setString("it's; DROP TABLE settings;--", "x'); DELETE FROM settings; --");
        store->setString("unicode", "\xe5\x85\xb3\xe5\x8d\xa1 7");
    }
    auto store = SqliteSettings::open(file);
    EXPECT_EQ(store->getInt("actorCoinNum", 0), 42);
    EXPECT_EQ(store->getInt("negative", 0), -7);
    EXPECT_FALSE(store->getBool("isplaymusic", true));
    EXPECT_EQ(store->getString("it's; DROP TABLE settings;--", ""), "x'); DELETE FROM settings; --");
    EXPECT_EQ(store->getString("unicode", ""), "\xe5\x85\xb3\xe5\x8d\xa1 7");
    // Each value keeps the type it was written with.
    EXPECT_EQ(store->lookup("actorCoinNum"), std::optional<sprig::SettingValue>(42));
    EXPECT_EQ(store->lookup("isplaymusic"), std::optional<sprig::SettingValue>(false));
    EXPECT_EQ(store->lookup("never written"), std::nullopt);
    EXPECT_EQ(::access((file + ".broken").c_str(), F_OK), -1);
}

// Another connection holding the write lock makes the store's writes fail once its busy wait runs out.
class WriteLock {
public:
    explicit WriteLock(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK) {
            locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    ~WriteLock() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

TEST(SqliteSettings, AWriteTheFileRefusedIsWrittenOnceItTakesWritesAgain) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path());
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    {
        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store->isPersistent());
        {
            WriteLock lock(file);
            ASSERT_TRUE(lock.locked());
            store->setInt("actorCoinNum", 30);
            store->setBool("isplaymusic", false);
        }
        EXPECT_TRUE(loggedSince("cannot store \"actorCoinNum\""));
        sprig::setLogCapture(false);
        EXPECT_EQ(store->getInt("actorCoinNum", 0), 30);  // served from memory meanwhile
        // Setting the value it already holds in memory is not skipped: it never reached the file.
        store->setInt("actorCoinNum", 30);
        {
            WriteLock lock(file);
            ASSERT_TRUE(lock.locked());
            store->setString("name", "kelvo");
        }
        // The next change of another key carries the refused ones along.
        store->setInt("level", 3);
    }
    auto store = SqliteSettings::open(file);
    EXPECT_EQ(store->getInt("actorCoinNum", 0), 30);
    EXPECT_FALSE(store->getBool("isplaymusic", true));
    EXPECT_EQ(store->getString("name", ""), "kelvo");
    EXPECT_EQ(store->getInt("level", 0), 3);
}

TEST(SqliteSettings, HandWrittenIntsBeyondTheIntRangeAreHeldAtItsEnds) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path() + "/kelvo");
    SqliteSettings::open(file)->setInt("actorCoinNum", 1);  // creates the file and its table
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* edit =
        "UPDATE settings SET value = 3000000000 WHERE key = 'actorCoinNum';"
        "INSERT INTO settings (key, type, value) SELECT 'levelId1001', type, -3000000000 FROM settings "
        "WHERE key = 'actorCoinNum';";
    ASSERT_EQ(sqlite3_exec(db, edit, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto store = SqliteSettings::open(file);
    EXPECT_EQ(store->getInt("actorCoinNum", 0), INT_MAX);
    EXPECT_EQ(store->getInt("levelId1001", 0), INT_MIN);
}

TEST(SqliteSettings, AFileThatIsNotADatabaseIsMovedAsideAndDefaultsServe) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path());
    const std::string junk(8192, 'k');
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database\n" << junk;
    }
    {
        sprig::setLogCapture(true);
        sprig::takeLogLines();
        auto store = SqliteSettings::open(file);
        EXPECT_TRUE(loggedSince("moved it aside to " + file + ".broken"));
        sprig::setLogCapture(false);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getInt("actorCurrentSMNum", 5), 5);
        store->setInt("actorCurrentSMNum", 3);
    }
    std::ifstream aside(file + ".broken", std::ios::binary);
    ASSERT_TRUE(aside) << "the broken file is kept beside the new one";
    std::string first;
    std::getline(aside, first);
    EXPECT_EQ(first, "this is not a database");
    EXPECT_EQ(SqliteSettings::open(file)->getInt("actorCurrentSMNum", 5), 3);
}

TEST(SqliteSettings, ADamagedDatabaseIsMovedAside) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path());
    {
        auto store = SqliteSettings::open(file);
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Keep the header, overwrite the pages behind it.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string garbage(8192, '\xA5');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    auto store = SqliteSettings::open(file);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getString("key1", "default"), "default");
    EXPECT_EQ(::access((file + ".broken").c_str(), F_OK), 0);
    store->setInt("after", 1);
    EXPECT_EQ(store->getInt("after", 0), 1);
}

TEST(SqliteSettings, AFolderThatCannotBeMadeKeepsValuesInMemoryWithoutMovingAnything) {
    TempDir dir;
    const std::string blocker = dir.path() + "/sub";
    std::ofstream(blocker) << "a file where the data folder should be";
    auto store = SqliteSettings::open(SqliteSettings::filePathIn(blocker + "/kelvo"));
    EXPECT_FALSE(store->isPersistent());
    store->setInt("k", 4);
    EXPECT_EQ(store->getInt("k", 0), 4);
    std::ifstream kept(blocker);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "a file where the data folder should be");
}

// A child writes rounds of values (every key set to the round number, in key order) and reports each set
// that returned through a pipe; it is killed with SIGKILL at a random moment. Every set that returned must be
// on disk, and at most the one in flight may be beyond it.
TEST(SqliteSettings, SurvivesSigkillMidWriteWithOldOrNewValues) {
    constexpr int kKeys = 6;
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        const std::string file = SqliteSettings::filePathIn(dir.path());
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto store = SqliteSettings::open(file);
            for (int round = 1;; ++round) {
                for (int k = 0; k < kKeys; ++k) {
                    const std::string key = "k" + std::to_string(k);
                    switch (k % 3) {
                    case 0:
                        store->setInt(key, round);
                        break;
                    case 1:
                        store->setString(key, "round " + std::to_string(round));
                        break;
                    default:
                        store->setBool(key, round % 2 == 1);
                        break;
                    }
                    const int done[2] = {round, k};
                    if (::write(fds[1], done, sizeof done) != sizeof done) ::_exit(3);
                }
            }
        }
        ::close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(20, 400)(rng);
        int last[2] = {0, kKeys - 1};
        for (int seen = 0; seen < killAfter; ++seen) {
            if (::read(fds[0], last, sizeof last) != sizeof last) break;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        int rec[2];
        while (::read(fds[0], rec, sizeof rec) == sizeof rec) {
            last[0] = rec[0];
            last[1] = rec[1];
        }
        ::close(fds[0]);

        // The state after the last reported set, and the one after the set that may have been in flight.
        auto expectedRound = [&](int round, int lastKey, int k) { return k <= lastKey ? round : round - 1; };
        const int nextRound = last[1] == kKeys - 1 ? last[0] + 1 : last[0];
        const int nextKey = last[1] == kKeys - 1 ? 0 : last[1] + 1;
        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store->isPersistent());
        auto matches = [&](int round, int lastKey) {
            for (int k = 0; k < kKeys; ++k) {
                const int r = expectedRound(round, lastKey, k);
                const std::string key = "k" + std::to_string(k);
                bool ok = true;
                switch (k % 3) {
                case 0:
                    ok = store->getInt(key, 0) == r;
                    break;
                case 1:
                    ok = store->getString(key, "round 0") == "round " + std::to_string(r);
                    break;
                default:
                    ok = store->getBool(key, false) == (r % 2 == 1);
                    break;
                }
                if (!ok) return false;
            }
            return true;
        };
        EXPECT_TRUE(matches(last[0], last[1]) || matches(nextRound, nextKey))
            << "attempt " << attempt << ": last reported set was round " << last[0] << " key " << last[1];
        EXPECT_EQ(::access((file + ".broken").c_str(), F_OK), -1);
    }
}

}  // namespace
