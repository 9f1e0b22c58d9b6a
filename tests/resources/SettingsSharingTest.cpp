// SQLite settings store shared and refused: two processes counting on one file lose nothing and give nothing away,
// a commit that fails is never reported saved, and what the file refuses at close is kept for the next open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include "sprig/Log.h"
#include "TempDir.h"
#include "WriteLock.h"
#include "sprig/SqliteSettings.h"

namespace {

namespace fs = std::filesystem;
using sprig::SettingsChange;
using sprig::SettingsStore;
using sprig::SqliteSettings;

using kelvo::test::TempDir;

// The settings file in a temporary folder.
std::string storeIn(const TempDir& dir) { return SqliteSettings::filePathIn(dir.path()); }

std::string capturedLog() {
    std::string all;
    for (const std::string& line : sprig::takeLogLines()) all += line + "\n";
    return all;
}

using kelvo::test::WriteLock;  // another connection holding the write lock

// A purchase as the game makes one: 10 coins for one unit of `item`, refused when the coins are short.
bool buyOne(SettingsStore& store, const std::string& item) {
    bool bought = false;
    store.update([&](const SettingsStore& stored) {
        SettingsChange change;
        bought = stored.getInt("coins", 0) >= 10;
        if (bought) change.add("coins", -10, 0, 0).add(item, 1);
        return change;
    });
    return bought;
}

// Two processes buy on one file at once, with coins for 150 of their 200 tries: every purchase made is paid for,
// and none is made without the coins.
TEST(SettingsSharing, TwoProcessesBuyingOnOneFileLoseNothingAndGiveNothingAway) {
    TempDir dir;
    SqliteSettings::open(storeIn(dir))->setInt("coins", 1500);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            auto store = SqliteSettings::open(storeIn(dir));
            int bought = 0;
            for (int i = 0; i < 100; ++i) bought += buyOne(*store, "item" + std::to_string(c)) ? 1 : 0;
            // What this process saw: never more than its own purchases (one made while the other process held the
            // file is undone when that process has spent the coins since), and never more than the coins allowed.
            // A flush refused while the other process holds the file keeps its changes; a caller tries again.
            bool flushed = store->flush();
            for (int tries = 0; !flushed && tries < 100; ++tries) {
                ::usleep(10000);
                flushed = store->flush();
            }
            const bool sane = store->getInt("item" + std::to_string(c), -1) <= bought && flushed;
            store.reset();
            ::_exit(sane ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto store = SqliteSettings::open(storeIn(dir));
    const int items = store->getInt("item0", 0) + store->getInt("item1", 0);
    EXPECT_EQ(items, 150);
    EXPECT_EQ(store->getInt("coins", -1), 0);
}

// A purchase made while another game held the file waits in memory; when that game has spent the coins in the
// meantime, the kept purchase is dropped whole when the file is next written: no item for coins that are gone.
TEST(SettingsSharing, APurchaseKeptWhileTheFileWasHeldGivesNothingOnceItsCoinsAreSpent) {
    TempDir dir;
    SqliteSettings::open(storeIn(dir))->setInt("coins", 10);
    auto first = SqliteSettings::open(storeIn(dir));
    auto second = SqliteSettings::open(storeIn(dir));
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    {
        WriteLock other(storeIn(dir));
        ASSERT_TRUE(other.locked());
        EXPECT_TRUE(buyOne(*first, "item0"));  // the game shows it bought; the file could not take it
        EXPECT_EQ(first->unsavedChanges(), 1u);
    }
    EXPECT_TRUE(buyOne(*second, "item1"));  // the other game spends the same coins and its commit goes in
    EXPECT_TRUE(first->flush());
    EXPECT_NE(capturedLog().find("1 changes kept while"), std::string::npos);
    EXPECT_EQ(first->getInt("item0", 0), 0);
    EXPECT_EQ(first->getInt("coins", -1), 0);
    auto reader = SqliteSettings::open(storeIn(dir));
    EXPECT_EQ(reader->getInt("item0", 0) + reader->getInt("item1", 0), 1);
    EXPECT_EQ(reader->getInt("coins", -1), 0);
    sprig::setLogCapture(false);
}

// A file-size limit makes the COMMIT itself fail: the change is reported unsaved, no transaction stays open
// (another connection can take the write lock), the file keeps its old values, and the change lands whole with
// the next commit once the file takes writes.
TEST(SettingsSharing, ACommitThatFailsIsNotReportedSavedAndLandsWithTheNextOne) {
    TempDir dir;
    auto store = SqliteSettings::open(storeIn(dir));
    ASSERT_TRUE(store->commit(SettingsChange().setInt("coins", 100).setInt("brushes", 0)));
    struct stat wal {};
    ASSERT_EQ(::stat((storeIn(dir) + "-wal").c_str(), &wal), 0);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(wal.st_size);  // no file may grow: the commit's log pages cannot go in
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    const std::string big(256 * 1024, 'b');
    const bool saved = store->commit(SettingsChange().setInt("coins", 80).setInt("brushes", 1).setString("note", big));
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(store->unsavedChanges(), 1u);
    EXPECT_NE(capturedLog().find("cannot store \"coins\", \"brushes\", \"note\""), std::string::npos);
    EXPECT_EQ(store->getInt("coins", 0), 80);  // the game goes on with what it showed
    {
        WriteLock other(storeIn(dir));
        EXPECT_TRUE(other.locked()) << "a transaction was left open";
    }
    {
        auto reader = SqliteSettings::open(storeIn(dir));
        EXPECT_EQ(reader->getInt("coins", 0), 100);
        EXPECT_EQ(reader->getString("note", "none"), "none");
    }
    EXPECT_TRUE(store->commit(SettingsChange().setInt("level", 2)));
    EXPECT_EQ(store->unsavedChanges(), 0u);
    store.reset();
    auto reread = SqliteSettings::open(storeIn(dir));
    EXPECT_EQ(reread->getInt("coins", 0), 80);
    EXPECT_EQ(reread->getInt("brushes", 0), 1);
    EXPECT_EQ(reread->getString("note", ""), big);
    EXPECT_EQ(reread->getInt("level", 0), 2);
    sprig::setLogCapture(false);
}

// Closing while another process holds the lock throughout: the purchase is kept beside the store, the next open
// counts it against what the file then holds (another window spent coins meanwhile) and applies it once only,
// even when a kill left the kept file behind after it was applied.
TEST(SettingsSharing, ChangesRefusedAtCloseAreKeptBesideTheStoreAndAppliedOnceAtTheNextOpen) {
    TempDir dir;
    const std::string kept = storeIn(dir) + ".unsaved";
    SqliteSettings::open(storeIn(dir))->commit(SettingsChange().setInt("coins", 100).setInt("brushes", 0));
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    {
        auto store = SqliteSettings::open(storeIn(dir));
        WriteLock lock(storeIn(dir));
        ASSERT_TRUE(lock.locked());
        EXPECT_TRUE(buyOne(*store, "brushes"));
        EXPECT_EQ(store->unsavedChanges(), 1u);  // bought, not yet saved
        EXPECT_EQ(store->getInt("coins", 0), 90);
        store.reset();  // quits with the lock still held
    }
    EXPECT_NE(capturedLog().find("kept \"coins\", \"brushes\" in " + kept), std::string::npos);
    ASSERT_TRUE(fs::exists(kept));
    fs::copy_file(kept, kept + ".copy");
    // Another window, open since before the quit, spent 30 coins meanwhile.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeIn(dir).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "UPDATE settings SET value = 70 WHERE key = 'coins'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    {
        auto store = SqliteSettings::open(storeIn(dir));
        EXPECT_EQ(store->getInt("coins", 0), 60);
        EXPECT_EQ(store->getInt("brushes", 0), 1);
        EXPECT_NE(capturedLog().find("applied the 1 changes"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(kept));
    fs::rename(kept + ".copy", kept);  // as if a kill came between the commit and the removal
    auto store = SqliteSettings::open(storeIn(dir));
    EXPECT_EQ(store->getInt("coins", 0), 60);
    EXPECT_EQ(store->getInt("brushes", 0), 1);
    EXPECT_FALSE(fs::exists(kept));
    sprig::setLogCapture(false);
}

// Where neither the store nor the file beside it takes the change, one line names everything not saved.
TEST(SettingsSharing, WhatCannotBeKeptAnywhereIsNamedInOneLine) {
    TempDir dir;
    const std::string kept = storeIn(dir) + ".unsaved";
    sprig::setLogCapture(true);
    {
        auto store = SqliteSettings::open(storeIn(dir));
        fs::create_directories(kept + "/in-the-way");  // a folder where the kept file would go
        sprig::takeLogLines();
        WriteLock lock(storeIn(dir));
        ASSERT_TRUE(lock.locked());
        store->commit(SettingsChange().setInt("levelScore3", 4200).setInt("levelStar3", 2).setInt("finishedLevel", 3));
        store->commit(SettingsChange().add("coins", -20).add("brushes", 1));
        store.reset();
    }
    int notSaved = 0;
    std::string line;
    for (const std::string& l : sprig::takeLogLines()) {
        if (l.find("NOT SAVED") != std::string::npos) {
            ++notSaved;
            line = l;
        }
    }
    EXPECT_EQ(notSaved, 1);
    for (const char* key : {"levelScore3", "levelStar3", "finishedLevel", "coins", "brushes"}) {
        EXPECT_NE(line.find(key), std::string::npos) << key << " is not named in: " << line;
    }
    sprig::setLogCapture(false);
}

TEST(SettingsSharing, AnEmptyFileStartsAfreshWithOneLine) {
    TempDir dir;
    std::ofstream(storeIn(dir)).close();
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    auto store = SqliteSettings::open(storeIn(dir));
    EXPECT_EQ(capturedLog(), "settings: " + storeIn(dir) + " is empty; starting afresh\n");
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("actorCoinNum", 7), 7);
    sprig::setLogCapture(false);
}

}  // namespace
