// The settings store kept in an SQLite file: typed values by key, served from memory, committed on every set.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sprig/Settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sprig {

class SqliteSettings : public SettingsStore {
public:
    // Opens (or creates) the store file at `filePath`, creating its folder. A file that is not a usable
    // database is renamed aside with a log line and the store starts empty. Never returns null. A file that
    // refuses writes (locked by another process, read-only, a full disk) is read as far as it can be, and new
    // values are kept in memory only (one log line) until it takes writes again; a folder standing where the
    // file should be reads as empty and is treated the same way. Changes an earlier run kept beside the file
    // (see close) are applied, once.
    static std::unique_ptr<SqliteSettings> open(const std::string& filePath);
    // The store file inside a data folder (--data-dir, or defaultDataDirectory() of Platform.h).
    static std::string filePathIn(const std::string& dataDir);

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    // Served from memory: polling a key every frame costs no disk access.
    std::optional<SettingValue> lookup(std::string_view key) const override;
    // Committed (and synced) before it returns; writing the value a key already holds costs nothing.
    void store(const std::string& key, const SettingValue& value) override;
    // Inside one write transaction: reads back what another process committed since, runs `rule` on it, writes
    // the change together with any the file refused before, and commits. On disk either all of it or none. True
    // when it reached the file. A change the file refused (locked beyond a short wait, disk full, a failed
    // commit) is kept in memory, the game going on with what it shows, and written, still whole and counted
    // against the values then stored, with the next change the file takes, at flush and when the store closes.
    bool update(const SettingsRule& rule) override;
    // Tries once more to write what the file refused.
    bool flush() override;
    // Closing tries what the file refused for a bounded time, then keeps it in a file beside the store that the
    // next open applies; what even that cannot keep is named in one log line.
    void close();

    // False while the store has no file that takes writes and keeps new values in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    // Changes kept in memory only, not yet written to the file.
    std::size_t unsavedChanges() const { return pending_.size(); }
    const std::string& filePath() const { return path_; }

    // How long a change waits for another process's lock while the game runs (a commit of another window takes
    // a few milliseconds; a lock held longer is not waited for: the change is kept and goes later), and how long
    // closing keeps trying.
    static constexpr int kPlayBusyMs = 250;
    static constexpr int kCloseRetryMs = 2000;

private:
    using Values = std::map<std::string, SettingValue, std::less<>>;
    explicit SqliteSettings(std::string path) : path_(std::move(path)) {}
    bool openFile(std::string& why, int busyMs, bool loadValues);
    void closeFile();
    // After a read-write open failed for a reason other than damage: reads what the file holds, if anything.
    void readWithoutWriting(const std::string& whyNotWritable);
    // Tries the file again for writing, without waiting on a lock.
    bool reconnect();
    // Applies and removes the file of changes an earlier run could not write.
    void applyKeptChanges();
    // values_ = what the file held when last read or written, with every change not yet written applied.
    void recompute();
    // Inside a write transaction: reads the file again when another connection committed since it was read.
    bool refresh(std::string& why);
    // Writes every change the file lacks in one transaction. `rule` (may be null) is run inside it first.
    bool writePending(const SettingsRule* rule, std::string& why);
    void reportFailure(const std::string& why);
    // At close: writes what is still unsaved to the file beside the store, or names it in one line.
    void keepForNextLaunch();
    bool write(const std::string& key, const SettingValue& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    Values file_;                          // the file's values as last read or written
    Values values_;                        // what the game sees: file_ with pending_ applied
    std::vector<SettingsChange> pending_;  // changes the file refused, in the order they were made
    // One a kept change: whether a floor held one of its sums up when it was first counted (-1: not counted yet).
    // Counted again on a file another process has moved, a change held up only now was made on coins that are
    // gone, and it is dropped whole rather than half applied.
    std::vector<signed char> floorHitWhenMade_;
    long long dataVersion_ = -1;  // the file's data_version when file_ was read
    std::string keptId_;          // the id of the kept-changes file pending_ began with, if any
    bool reportedWriteFailure_ = false;
    bool closed_ = false;
    // False when a file that exists could be neither written nor read at launch: the values in memory started
    // from defaults and must never replace what it holds.
    bool writeBackAllowed_ = true;
};

}  // namespace sprig
