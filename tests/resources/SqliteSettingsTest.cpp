// SQLite settings store: typed values survive a reopen, a change commits whole even under a kill, a broken file is
// moved aside, and a file that refuses writes at launch is still read and written once it can be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include <sqlite3.h>

#include "sprig/Log.h"
#include "TempDir.h"
#include "WriteLock.h"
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

using kelvo::test::TempDir;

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

using kelvo::test::WriteLock;  // another connection holding the write lock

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
    const char* edit = "UPDATE settings SET value = 3000000000 WHERE key = 'actorCoinNum';"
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

// What a writing child reports through its pipe after each write that returned.
using Report = std::array<int, 2>;

struct KilledWriter {
    std::optional<Report> last;  // the last report that reached the pipe
    bool signalled = false;      // whether SIGKILL, not the child itself, ended it
};

// Forks a child that opens the store at `file` and runs `write` for ever, reporting each write that returned, and
// kills it with SIGKILL after a random number of reports between `fewest` and `most`.
KilledWriter killWriterMidWay(const std::string& file, std::mt19937& rng, int fewest, int most,
                              const std::function<void(SqliteSettings&, const std::function<void(Report)>&)>& write) {
    KilledWriter result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        ::close(fds[0]);
        auto store = SqliteSettings::open(file);
        write(*store, [&](Report r) {
            if (::write(fds[1], r.data(), sizeof r) != sizeof r) ::_exit(3);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(fewest, most)(rng);
    Report r{};
    for (int seen = 0; seen < killAfter && ::read(fds[0], r.data(), sizeof r) == sizeof r; ++seen) result.last = r;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.signalled = WIFSIGNALED(status);
    while (::read(fds[0], r.data(), sizeof r) == sizeof r) result.last = r;
    ::close(fds[0]);
    return result;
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
        const KilledWriter killed =
            killWriterMidWay(file, rng, 20, 400, [&](SqliteSettings& store, const std::function<void(Report)>& report) {
                for (int round = 1;; ++round) {
                    for (int k = 0; k < kKeys; ++k) {
                        const std::string key = "k" + std::to_string(k);
                        switch (k % 3) {
                        case 0:
                            store.setInt(key, round);
                            break;
                        case 1:
                            store.setString(key, "round " + std::to_string(round));
                            break;
                        default:
                            store.setBool(key, round % 2 == 1);
                            break;
                        }
                        report({round, k});
                    }
                }
            });
        ASSERT_TRUE(killed.signalled);
        const int last[2] = {killed.last ? (*killed.last)[0] : 0, killed.last ? (*killed.last)[1] : kKeys - 1};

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

// A change of several keys that the file refuses reaches it neither in part nor later on its own: it lands whole
// with the next change the file takes.
TEST(SqliteSettings, ARefusedChangeLeavesTheFileAsItWasAndLandsWholeLater) {
    TempDir dir;
    const std::string file = SqliteSettings::filePathIn(dir.path());
    auto store = SqliteSettings::open(file);
    store->commit(sprig::SettingsChange().setInt("actorCoinNum", 100).setInt("levelId1002", 0));
    {
        WriteLock lock(file);
        ASSERT_TRUE(lock.locked());
        store->commit(sprig::SettingsChange().setInt("levelId1002", 1).setInt("actorCoinNum", 80));
    }
    EXPECT_EQ(store->getInt("actorCoinNum", 0), 80);  // the game goes on with what it showed
    EXPECT_EQ(store->getInt("levelId1002", 0), 1);
    {
        auto other = SqliteSettings::open(file);
        EXPECT_EQ(other->getInt("actorCoinNum", 0), 100);
        EXPECT_EQ(other->getInt("levelId1002", -1), 0);
    }
    store->setBool("isplaymusic", false);
    auto reread = SqliteSettings::open(file);
    EXPECT_EQ(reread->getInt("actorCoinNum", 0), 80);
    EXPECT_EQ(reread->getInt("levelId1002", 0), 1);
    EXPECT_FALSE(reread->getBool("isplaymusic", true));
}

// A child commits rounds of one change setting every key to the round number and is killed at a random moment:
// the file holds every key of one round, never a mix of two.
TEST(SqliteSettings, AKillMidCommitLeavesAWholeChange) {
    constexpr int kKeys = 6;
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        const std::string file = SqliteSettings::filePathIn(dir.path());
        const KilledWriter killed =
            killWriterMidWay(file, rng, 5, 80, [&](SqliteSettings& store, const std::function<void(Report)>& report) {
                for (int round = 1;; ++round) {
                    sprig::SettingsChange change;
                    for (int k = 0; k < kKeys; ++k) change.setInt("k" + std::to_string(k), round);
                    store.commit(change);
                    report({round, 0});
                }
            });
        const int last = killed.last ? (*killed.last)[0] : 0;
        auto store = SqliteSettings::open(file);
        const int round = store->getInt("k0", -1);
        EXPECT_TRUE(round == last || round == last + 1) << "reported " << last << ", stored " << round;
        for (int k = 1; k < kKeys; ++k) EXPECT_EQ(store->getInt("k" + std::to_string(k), -1), round) << "key " << k;
    }
}

// What keeps the store from writing at launch, and how the test takes it away again.
struct Refusal {
    const char* what;
    bool fileReadable;  // whether the stored values can be read at all
    std::function<bool(const std::string& dir, const std::string& file)> impose;  // false: cannot here, skip
    std::function<void()> lift;
    bool asNobody = false;  // run the store as an unprivileged user (root writes anything)
};

// Opens the store in a child process under `refusal`, checks what it read, writes while refused, then writes
// again once the refusal is lifted. The file must keep its values while refused and hold both writes at the end.
void launchUnder(Refusal& refusal) {
    SCOPED_TRACE(refusal.what);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string data = dir.path() + "/data";
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    const std::string file = SqliteSettings::filePathIn(data);
    if (!refusal.impose(data, file)) GTEST_SKIP() << refusal.what << ": cannot be set up here";

    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (refusal.asNobody && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        sprig::setLogCapture(true);
        int failed = 0;
        {
            auto store = SqliteSettings::open(file);
            if (!loggedSince("kept in memory only")) failed |= 1;
            if (store->getInt("actorCoinNum", 0) != (refusal.fileReadable ? 500 : 0)) failed |= 2;
            store->commit(sprig::SettingsChange().setInt("actorCoinNum", 600).setInt("actorCurrentSMNum", 5));
            if (store->getInt("actorCoinNum", 0) != 600) failed |= 4;
            char go = 0;
            if (::write(toParent[1], &go, 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(11);
            store->setInt("curLevel", 3);
        }
        ::_exit(failed);
    }
    char go = 0;
    ASSERT_EQ(::read(toParent[0], &go, 1), 1);
    refusal.lift();
    {
        // Nothing reached the file while it refused writes.
        sqlite3* db = nullptr;
        sqlite3_open_v2(("file:" + file + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'actorCoinNum'", -1, &q, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW) {
            EXPECT_EQ(sqlite3_column_int(q, 0), 500);
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no log line, 2: stored values not read, 4: write not kept in memory";
    auto store = SqliteSettings::open(file);
    EXPECT_EQ(store->getInt("actorCoinNum", 0), 600) << "the write kept in memory reached the file";
    EXPECT_EQ(store->getInt("actorCurrentSMNum", 0), 5);
    EXPECT_EQ(store->getInt("curLevel", 0), 3);
}

// The file every refusal starts from: 500 coins, closed cleanly.
void storeCoins(const std::string& file) { SqliteSettings::open(file)->setInt("actorCoinNum", 500); }

TEST(SqliteSettings, AStoreThatRefusesWritesAtLaunchIsReadAndWrittenOnceItCan) {
    // Another process holding an exclusive lock: even reading in place is refused.
    pid_t holder = -1;
    Refusal locked{"locked by another process", true,
                   [&](const std::string&, const std::string& file) {
                       storeCoins(file);
                       int ready[2];
                       if (::pipe(ready) != 0) return false;
                       holder = ::fork();
                       if (holder == 0) {
                           sqlite3* db = nullptr;
                           sqlite3_open(file.c_str(), &db);
                           const bool ok = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                                                        nullptr, nullptr) == SQLITE_OK;
                           char c = ok ? 1 : 0;
                           if (::write(ready[1], &c, 1) != 1) ::_exit(1);
                           for (;;) ::pause();  // holds the lock until killed
                       }
                       ::close(ready[1]);
                       char c = 0;
                       const bool ok = ::read(ready[0], &c, 1) == 1 && c == 1;
                       ::close(ready[0]);
                       return ok;
                   },
                   [&] {
                       ::kill(holder, SIGKILL);
                       ::waitpid(holder, nullptr, 0);
                   }};
    launchUnder(locked);

    std::string folder;
    Refusal readOnly{"a read-only folder and file", true,
                     [&](const std::string& dir, const std::string& file) {
                         storeCoins(file);
                         folder = dir;
                         return ::chmod(file.c_str(), 0444) == 0 && ::chmod(dir.c_str(), 0555) == 0;
                     },
                     [&] {
                         ::chmod(folder.c_str(), 0777);
                         ::chmod(SqliteSettings::filePathIn(folder).c_str(), 0666);
                     },
                     true};
    launchUnder(readOnly);

    std::string filler;
    std::string mountPoint;
    Refusal full{"a full disk", true,
                 [&](const std::string& dir, const std::string& file) {
                     if (::getuid() != 0 || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
                     mountPoint = dir;
                     storeCoins(file);
                     filler = dir + "/filler";
                     std::ofstream out(filler, std::ios::binary);
                     const std::string block(4096, 'f');
                     for (int i = 0; i < 1024 && out; ++i) out.write(block.data(), block.size());
                     return true;
                 },
                 [&] { ::unlink(filler.c_str()); }};
    launchUnder(full);
    if (!mountPoint.empty()) ::umount2(mountPoint.c_str(), MNT_DETACH);

    std::string blocker;
    Refusal folderInPlace{"a folder where the file should be", false,
                          [&](const std::string&, const std::string& file) {
                              blocker = file;
                              return ::mkdir(file.c_str(), 0755) == 0;
                          },
                          [&] { ::rmdir(blocker.c_str()); }};
    launchUnder(folderInPlace);
}

}  // namespace
