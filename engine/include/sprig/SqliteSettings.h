// The settings store kept in an SQLite file: typed values by key, served from memory, committed on every set.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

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
    // file should be reads as empty and is treated the same way.
    static std::unique_ptr<SqliteSettings> open(const std::string& filePath);
    // The store file inside a data folder (--data-dir, or defaultDataDirectory() of Platform.h).
    static std::string filePathIn(const std::string& dataDir);

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    // Served from memory: polling a key every frame costs no disk access.
    std::optional<SettingValue> lookup(std::string_view key) const override;
    // Committed (and synced) before it returns; writing the value a key already holds costs nothing. A write the
    // file refused (locked, disk full) is kept in memory and tried again with the next change of any key.
    void store(const std::string& key, const SettingValue& value) override;
    // The whole change in one transaction, together with any values the file refused before: on disk either all
    // of it or none. A refused commit keeps the change in memory (the game goes on with what it shows) and
    // writes it, still whole, with the next change the file takes.
    void commit(const SettingsChange& change) override;
    // Tries once more to write what the file refused (also done when the store closes).
    void flush() override;

    // False while the store has no file that takes writes and keeps new values in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    const std::string& filePath() const { return path_; }

private:
    explicit SqliteSettings(std::string path) : path_(std::move(path)) {}
    bool openFile(std::string& why, int busyMs, bool loadValues);
    void closeFile();
    // After a read-write open failed for a reason other than damage: reads what the file holds, if anything.
    void readWithoutWriting(const std::string& whyNotWritable);
    // Tries the file again for writing, without waiting on a lock.
    bool reconnect();
    // Writes the values the file lacks; `change` (null for a flush) names the keys in the one failure line.
    void writePending(const SettingsChange* change);
    bool writeUnsaved(std::string& why);
    bool write(const std::string& key, const SettingValue& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, SettingValue, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose last write did not reach the file
    bool reportedWriteFailure_ = false;
    // False when a file that exists could be neither written nor read at launch: the values in memory started
    // from defaults and must never replace what it holds.
    bool writeBackAllowed_ = true;
};

}  // namespace sprig
