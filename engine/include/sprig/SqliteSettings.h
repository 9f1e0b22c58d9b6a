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
    // database is renamed aside with a log line and the store starts empty. Never returns null: if even a
    // fresh file cannot be made, the store keeps values in memory only and says so in the log.
    static std::unique_ptr<SqliteSettings> open(const std::string& filePath);
    // The store file inside a data folder (--data-dir, or defaultDataDirectory() of Platform.h).
    static std::string filePathIn(const std::string& dataDir);

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    // Served from memory: polling a key every frame costs no disk access.
    std::optional<SettingValue> lookup(std::string_view key) const override;
    // Committed (and synced) before it returns; writing the value a key already holds costs nothing. A write the
    // file refused (locked, disk full) is kept in memory and tried again with the next set of any key.
    void store(const std::string& key, const SettingValue& value) override;

    // False when the store could not open any file and keeps values in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    const std::string& filePath() const { return path_; }

private:
    explicit SqliteSettings(std::string path) : path_(std::move(path)) {}
    bool openFile(std::string& why);
    void closeFile();
    bool write(const std::string& key, const SettingValue& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, SettingValue, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose last write did not reach the file
    bool reportedWriteFailure_ = false;
};

}  // namespace sprig
