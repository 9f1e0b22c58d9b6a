// SQLite-backed settings store: one table key -> (type, value), WAL with full sync, reads from memory.
#include "sprig/SqliteSettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "sprig/Log.h"

namespace sprig {

namespace {

// The type column: how the value column is to be read back.
constexpr int kTypeInt = 0;
constexpr int kTypeBool = 1;
constexpr int kTypeText = 2;

// Creates every missing folder of `dir` (mode 0700, as data folders should be private).
bool makeFolders(const std::string& dir) {
    if (dir.empty()) return true;
    std::string partial;
    std::size_t pos = 0;
    while (pos <= dir.size()) {
        std::size_t slash = dir.find('/', pos);
        if (slash == std::string::npos) slash = dir.size();
        partial = dir.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        pos = slash + 1;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Errors that say the file's content is not ours or is broken, as opposed to the file being locked or the
// folder unwritable (where moving it aside would throw good data away).
bool isDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
}

}  // namespace

std::string SqliteSettings::filePathIn(const std::string& dataDir) {
    if (dataDir.empty()) return "settings.db";
    return dataDir.back() == '/' ? dataDir + "settings.db" : dataDir + "/settings.db";
}

std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& filePath) {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings(filePath));
    if (!makeFolders(folderOf(filePath))) {
        log("settings: cannot create the folder of %s (%s); settings are kept in memory only", filePath.c_str(),
            std::strerror(errno));
        return store;
    }
    std::string why;
    if (store->openFile(why)) return store;

    const int code = store->db_ != nullptr ? sqlite3_extended_errcode(store->db_) : SQLITE_CANTOPEN;
    const bool damaged = why.rfind("damaged:", 0) == 0 || isDamage(code);
    store->closeFile();
    store->values_.clear();
    if (!damaged) {
        log("settings: cannot open %s (%s); settings are kept in memory only", filePath.c_str(), why.c_str());
        return store;
    }
    std::string aside = filePath + ".broken";
    for (int n = 1; exists(aside) && n < 1000; ++n) aside = filePath + ".broken" + std::to_string(n);
    if (std::rename(filePath.c_str(), aside.c_str()) != 0) {
        log("settings: %s is not a usable database (%s) and cannot be moved aside (%s); settings are kept in memory "
            "only",
            filePath.c_str(), why.c_str(), std::strerror(errno));
        return store;
    }
    // The journal files belong to the broken database; keep them beside it rather than let them touch the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = filePath + suffix;
        if (exists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
    log("settings: %s is not a usable database (%s); moved it aside to %s and starting from defaults", filePath.c_str(),
        why.c_str(), aside.c_str());
    if (!store->openFile(why)) {
        store->closeFile();
        store->values_.clear();
        log("settings: cannot create %s (%s); settings are kept in memory only", filePath.c_str(), why.c_str());
    }
    return store;
}

SqliteSettings::~SqliteSettings() { closeFile(); }

void SqliteSettings::closeFile() {
    if (upsert_ != nullptr) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteSettings::openFile(std::string& why) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            why = message != nullptr ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return false;
        }
        return true;
    };
    // WAL + synchronous=FULL: each commit is synced to the log before it returns, and a crash at any point
    // leaves either the old or the new value.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;

    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    const int rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool healthy = verdict != nullptr && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    if (!healthy) {
        std::string detail = verdict != nullptr ? reinterpret_cast<const char*>(verdict) : sqlite3_errmsg(db_);
        for (char& c : detail) c = c == '\n' ? ' ' : c;
        if (detail.size() > 120) detail = detail.substr(0, 120) + "...";  // enough for one log line
        why = "damaged: " + detail;
    }
    sqlite3_finalize(check);
    if (!healthy) return false;

    if (!exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) {
        return false;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr) != SQLITE_OK) {
        why = "damaged: " + std::string(sqlite3_errmsg(db_));
        return false;
    }
    int step = SQLITE_OK;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(select, 0);
        if (key == nullptr) continue;
        SettingValue v;
        const long long type = sqlite3_column_int64(select, 1);
        if (type == kTypeInt) {
            // A value written by hand outside the int range is held at its nearest end instead of wrapping round.
            v = static_cast<int>(std::clamp<long long>(sqlite3_column_int64(select, 2), INT_MIN, INT_MAX));
        } else if (type == kTypeBool) {
            v = sqlite3_column_int64(select, 2) != 0;
        } else if (type == kTypeText) {
            const unsigned char* text = sqlite3_column_text(select, 2);
            const int bytes = sqlite3_column_bytes(select, 2);
            v = text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                                : std::string();
        } else {
            continue;  // a row this program did not write reads as missing
        }
        values_.insert_or_assign(reinterpret_cast<const char*>(key), std::move(v));
    }
    sqlite3_finalize(select);
    if (step != SQLITE_DONE) {
        why = "damaged: " + std::string(sqlite3_errmsg(db_));
        return false;
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::optional<SettingValue> SqliteSettings::lookup(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SqliteSettings::store(const std::string& key, const SettingValue& value) {
    const auto it = values_.find(key);
    // The same value again costs nothing, unless its earlier write never reached the file.
    if (it != values_.end() && it->second == value && !unsaved_.contains(key)) return;
    values_.insert_or_assign(key, value);
    if (upsert_ == nullptr) return;
    if (!write(key, value)) {
        unsaved_.insert(key);
        return;
    }
    unsaved_.erase(key);
    // The file takes writes again: the values it refused before go in now, so none is lost at exit.
    for (auto pending = unsaved_.begin(); pending != unsaved_.end();) {
        pending = write(*pending, values_.at(*pending)) ? unsaved_.erase(pending) : std::next(pending);
    }
}

bool SqliteSettings::write(const std::string& key, const SettingValue& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const bool* b = std::get_if<bool>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeBool);
        sqlite3_bind_int64(upsert_, 3, *b ? 1 : 0);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kTypeText);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE && !reportedWriteFailure_) {
        reportedWriteFailure_ = true;  // one line, not one per frame
        log("settings: cannot store \"%s\" in %s (%s); the value is kept in memory and written again with the next "
            "change",
            key.c_str(), path_.c_str(), sqlite3_errmsg(db_));
    }
    return rc == SQLITE_DONE;
}

}  // namespace sprig
