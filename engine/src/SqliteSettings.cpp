// SQLite-backed settings store: one table key -> (type, value), WAL with full sync, reads from memory.
#include "sprig/SqliteSettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "UnsavedSettings.h"
#include "sprig/Log.h"
#include "sprig/SettingsCommitted.h"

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

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        why = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// PRAGMA quick_check. A verdict other than "ok" says "damaged: ..."; a check that could not run (locked, I/O)
// says why without calling it damage, so a busy file is never moved aside.
bool isHealthy(sqlite3* db, std::string& why) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool healthy = verdict != nullptr && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    if (!healthy) {
        std::string detail = verdict != nullptr ? reinterpret_cast<const char*>(verdict) : sqlite3_errmsg(db);
        for (char& c : detail) c = c == '\n' ? ' ' : c;
        if (detail.size() > 120) detail = detail.substr(0, 120) + "...";  // enough for one log line
        why = verdict != nullptr || isDamage(sqlite3_extended_errcode(db)) ? "damaged: " + detail : detail;
    }
    sqlite3_finalize(check);
    return healthy;
}

using Values = std::map<std::string, SettingValue, std::less<>>;

// Where the store notes the id of the kept-changes file it applied, in the transaction that applied it.
constexpr const char* kKeptIdKey = "settings.appliedKeptChanges";

// Changes whenever another connection commits to the file; -1 when it cannot be read.
long long dataVersion(sqlite3* db) {
    sqlite3_stmt* q = nullptr;
    long long version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
        version = sqlite3_column_int64(q, 0);
    }
    sqlite3_finalize(q);
    return version;
}

// Every row of the settings table into `out`.
bool readRows(sqlite3* db, Values& out, std::string& why) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &select, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        // An empty file read without writing has no table yet: there is simply nothing stored.
        if (why.rfind("no such table", 0) == 0) return true;
        if (isDamage(sqlite3_extended_errcode(db))) why = "damaged: " + why;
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
        out.insert_or_assign(reinterpret_cast<const char*>(key), std::move(v));
    }
    sqlite3_finalize(select);
    if (step != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        if (isDamage(sqlite3_extended_errcode(db))) why = "damaged: " + why;
        return false;
    }
    return true;
}

// Reads the whole table of the database at `path` through a connection of its own, opened with `flags`.
bool readDatabase(const std::string& path, int flags, Values& out, std::string& why) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (!ok) why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    if (ok) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 200);
        Values read;
        ok = isHealthy(db, why) && readRows(db, read, why);
        if (ok) out = std::move(read);
    }
    sqlite3_close(db);
    return ok;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (!out.write(buffer, in.gcount())) return false;
    }
    out.flush();
    return in.eof() && static_cast<bool>(out);
}

// A database another process holds an exclusive lock on cannot be read in place, not even read-only. A copy of
// the file and its write-ahead log, opened in a private temporary folder, reads every commit that reached them;
// a copy torn by a write in progress fails its check and reads nothing.
bool readCopy(const std::string& path, Values& out, std::string& why) {
    // A settings file is a few pages; one far larger is not worth filling the temporary folder with.
    constexpr off_t kLargestCopy = 64 << 20;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size > kLargestCopy) {
        why = "too large to copy";
        return false;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvo-settings-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        why = std::string("no room for a copy: ") + std::strerror(errno);
        return false;
    }
    const std::string copy = pattern + "/settings.db";
    bool ok = copyFile(path, copy);
    if (ok && exists(path + "-wal")) ok = copyFile(path + "-wal", copy + "-wal");
    if (!ok) why = "cannot copy it";
    ok = ok && readDatabase(copy, SQLITE_OPEN_READWRITE, out, why);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((copy + suffix).c_str());
    ::rmdir(pattern.c_str());
    return ok;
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
    struct stat st {};
    if (::stat(filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        log("settings: %s is empty; starting afresh", filePath.c_str());
    }
    std::string why;
    if (store->openFile(why, 2000, true)) {
        store->applyKeptChanges();
        return store;
    }

    const int code = store->db_ != nullptr ? sqlite3_extended_errcode(store->db_) : SQLITE_CANTOPEN;
    const bool damaged = why.rfind("damaged:", 0) == 0 || isDamage(code);
    store->closeFile();
    store->file_.clear();
    store->values_.clear();
    if (!damaged) {
        store->readWithoutWriting(why);
        store->applyKeptChanges();
        return store;
    }
    std::string aside = filePath + ".broken";
    for (int n = 1; exists(aside) && n < 1000; ++n) aside = filePath + ".broken" + std::to_string(n);
    if (std::rename(filePath.c_str(), aside.c_str()) != 0) {
        log("settings: %s is not a usable database (%s) and cannot be moved aside (%s); settings are kept in memory "
            "only",
            filePath.c_str(), why.c_str(), std::strerror(errno));
        store->writeBackAllowed_ = false;  // never put defaults over it
        return store;
    }
    // The journal files belong to the broken database; keep them beside it rather than let them touch the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = filePath + suffix;
        if (exists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
    log("settings: %s is not a usable database (%s); moved it aside to %s and starting from defaults", filePath.c_str(),
        why.c_str(), aside.c_str());
    if (!store->openFile(why, 2000, true)) {
        store->closeFile();
        store->file_.clear();
        store->values_.clear();
        log("settings: cannot create %s (%s); settings are kept in memory only", filePath.c_str(), why.c_str());
    }
    store->applyKeptChanges();
    return store;
}

void SqliteSettings::readWithoutWriting(const std::string& whyNotWritable) {
    const char* file = path_.c_str();
    if (!exists(path_) || isFolder(path_)) {
        // Nothing to read: whatever is written from now on is all there is, and goes to the file once it can.
        log("settings: cannot open %s (%s); settings are kept in memory only until it takes writes", file,
            isFolder(path_) ? "a folder stands in its place" : whyNotWritable.c_str());
        return;
    }
    std::string why;
    if (readDatabase(path_, SQLITE_OPEN_READONLY, file_, why) || readCopy(path_, file_, why)) {
        recompute();
        log("settings: cannot write %s (%s); read %zu values from it, and new settings are kept in memory only until "
            "it takes writes again",
            file, whyNotWritable.c_str(), file_.size());
        return;
    }
    file_.clear();
    values_.clear();
    // Written back later, values started from defaults would replace the progress the file may hold.
    writeBackAllowed_ = false;
    log("settings: cannot write %s (%s) nor read it (%s); starting from defaults, settings are kept in memory only "
        "and the file is left as it is",
        file, whyNotWritable.c_str(), why.c_str());
}

SqliteSettings::~SqliteSettings() { close(); }

void SqliteSettings::closeFile() {
    if (upsert_ != nullptr) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteSettings::openFile(std::string& why, int busyMs, bool loadValues) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs);
    // A file this process may not write opens read-only without a word; it is not a store that takes writes.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return false;
    }
    // WAL + synchronous=FULL: each commit is synced to the log before it returns, and a crash at any point
    // leaves either the old or the new value.
    if (!exec(db_, "PRAGMA journal_mode=WAL", why) || !exec(db_, "PRAGMA synchronous=FULL", why)) return false;
    if (!isHealthy(db_, why)) return false;
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
              why)) {
        return false;
    }
    if (loadValues) {
        file_.clear();
        dataVersion_ = dataVersion(db_);  // before the read: a commit slipping in between makes the next one read again
        if (!readRows(db_, file_, why)) return false;
        recompute();
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_busy_timeout(db_, kPlayBusyMs);
    return true;
}

bool SqliteSettings::reconnect() {
    if (!writeBackAllowed_ || !makeFolders(folderOf(path_))) return false;
    std::string why;
    // No busy wait here: while another process holds the file, every change would otherwise stall the game.
    if (!openFile(why, 0, false)) {
        closeFile();
        return false;
    }
    dataVersion_ = -1;  // what was read before the file took writes may be old: read it again in the transaction
    log("settings: %s takes writes again; writing the %zu changes kept in memory", path_.c_str(), pending_.size());
    return true;
}

std::optional<SettingValue> SqliteSettings::lookup(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SqliteSettings::store(const std::string& key, const SettingValue& value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value && pending_.empty()) return;  // no change, no work
    SettingsChange change;
    change.set(key, value);
    commit(change);
}

namespace {

// Whether a floor holds up one of the change's sums, counted on these values.
bool floorHit(const SettingsChange& change, const std::map<std::string, SettingValue, std::less<>>& values) {
    for (const SettingsEntry& entry : change.entries()) {
        if (entry.op != SettingOp::Add || entry.floor == INT_MIN) continue;
        const auto it = values.find(entry.key);
        const int now = it == values.end() ? entry.absent : settingAsInt(it->second, entry.absent);
        int sum = 0;
        if (!__builtin_add_overflow(now, settingAsInt(entry.value, 0), &sum) && sum < entry.floor) return true;
    }
    return false;
}

}  // namespace

void SqliteSettings::recompute() {
    values_ = file_;
    floorHitWhenMade_.resize(pending_.size(), -1);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        SettingsChange& change = pending_[i];
        const bool hit = floorHit(change, values_);
        if (floorHitWhenMade_[i] < 0) {
            floorHitWhenMade_[i] = hit ? 1 : 0;
        } else if (hit && floorHitWhenMade_[i] == 0) {
            // Made while another process held the file, on values it has since spent: a purchase paid with coins
            // that are gone gives nothing. Only the marker of a kept-changes file stays, so it is not applied twice.
            ++dropped;
            SettingsChange marker;
            for (const SettingsEntry& entry : change.entries()) {
                if (entry.key == kKeptIdKey) marker.set(entry.key, entry.value);
            }
            change = std::move(marker);
        }
        for (const SettingsEntry& entry : change.entries()) {
            const auto it = values_.find(entry.key);
            values_.insert_or_assign(
                entry.key,
                resolveSetting(entry, it == values_.end() ? std::nullopt : std::optional<SettingValue>(it->second)));
        }
    }
    if (dropped > 0) {
        log("settings: %zu changes kept while %s was busy no longer hold on what it has now; dropped", dropped,
            path_.c_str());
    }
}

bool SqliteSettings::update(const SettingsRule& rule) {
    std::string why = "no file that takes writes";
    if (db_ != nullptr || reconnect()) {
        // A short wait covers another process's commit in flight; once a change was refused, the next ones do
        // not wait at all until one goes in, so a file held for long costs the game no stall per change.
        sqlite3_busy_timeout(db_, pending_.empty() ? kPlayBusyMs : 0);
        if (writePending(&rule, why)) {
            reportedWriteFailure_ = false;
            return true;
        }
    } else {
        // Without a file the rule runs on what memory holds, and its change waits for the file.
        SettingsChange change = rule(*this);
        if (!change.empty()) pending_.push_back(std::move(change));
        recompute();
        if (pending_.empty()) return true;
    }
    reportFailure(why);
    return false;
}

bool SqliteSettings::flush() {
    if (pending_.empty()) return true;
    std::string why = "no file that takes writes";
    if (db_ == nullptr && !reconnect()) return false;
    // A flush is asked for when the changes must go in now (a pause, the quit): it waits out another process's
    // commit in flight, even when the changes of play stopped waiting after a refusal.
    sqlite3_busy_timeout(db_, kPlayBusyMs);
    if (writePending(nullptr, why)) {
        reportedWriteFailure_ = false;
        return true;
    }
    return false;
}

void SqliteSettings::reportFailure(const std::string& why) {
    if (reportedWriteFailure_) return;
    reportedWriteFailure_ = true;  // one line, not one per frame
    std::string keys;
    for (const SettingsChange& change : pending_) {
        for (const SettingsEntry& entry : change.entries()) {
            if (keys.find("\"" + entry.key + "\"") == std::string::npos) {
                keys += (keys.empty() ? "\"" : ", \"") + entry.key + "\"";
            }
        }
    }
    log("settings: cannot store %s in %s (%s); kept in memory only and written again with the next change",
        keys.c_str(), path_.c_str(), why.c_str());
}

bool SqliteSettings::refresh(std::string& why) {
    const long long version = dataVersion(db_);
    if (version >= 0 && version == dataVersion_) return true;
    Values read;
    if (!readRows(db_, read, why)) return false;
    file_ = std::move(read);
    dataVersion_ = version;
    return true;
}

// Every change the file lacks, in one transaction: the file is read again first (another process may have
// committed since), each change is counted against what it holds, and changes refused earlier go in with the new
// one, so a purchase whose first commit was refused still lands whole.
bool SqliteSettings::writePending(const SettingsRule* rule, std::string& why) {
    // The rule's change joins the ones waiting, counted against what memory holds now.
    auto runRule = [&] {
        if (rule == nullptr) return;
        SettingsChange change = (*rule)(*this);
        if (!change.empty()) pending_.push_back(std::move(change));
        recompute();
    };
    if (!exec(db_, "BEGIN IMMEDIATE", why)) {
        runRule();
        return pending_.empty();
    }
    std::string ignored;
    const bool read = refresh(why);
    recompute();
    runRule();
    if (!read) {
        exec(db_, "ROLLBACK", ignored);
        return false;
    }
    if (pending_.empty()) {
        exec(db_, "ROLLBACK", ignored);  // nothing to write: the read transaction ends
        return true;
    }
    std::vector<std::string> keys;
    for (const SettingsChange& change : pending_) {
        for (const SettingsEntry& entry : change.entries()) {
            if (std::find(keys.begin(), keys.end(), entry.key) == keys.end()) keys.push_back(entry.key);
        }
    }
    for (const std::string& key : keys) {
        if (!write(key, values_.at(key))) {
            why = sqlite3_errmsg(db_);
            exec(db_, "ROLLBACK", ignored);
            return false;
        }
    }
    if (!exec(db_, "COMMIT", why)) {
        // A commit that failed may leave the transaction open; nothing of it must reach the file later, and the
        // changes stay kept for the next try.
        if (sqlite3_get_autocommit(db_) == 0) exec(db_, "ROLLBACK", ignored);
        return false;
    }
    // data_version stays as read inside the transaction: this connection's own commit does not move it, and one
    // from another process after this commit must still make the next transaction read the file again.
    for (const std::string& key : keys) file_.insert_or_assign(key, values_.at(key));
    pending_.clear();
    floorHitWhenMade_.clear();
    notifySettingsCommitted();
    return true;
}

void SqliteSettings::applyKeptChanges() {
    const std::string side = unsaved::pathFor(path_);
    if (!exists(side) || !writeBackAllowed_) return;
    unsaved::Kept kept;
    std::string why;
    if (!unsaved::read(side, kept, why)) {
        std::string aside = side + ".broken";
        const bool moved = std::rename(side.c_str(), aside.c_str()) == 0;
        log("settings: %s cannot be read (%s); %s", side.c_str(), why.c_str(),
            moved ? ("moved it aside to " + aside).c_str() : "left it as it is");
        return;
    }
    if (settingAsString(values_.count(kKeptIdKey) != 0 ? values_.at(kKeptIdKey) : SettingValue(std::string())) ==
        kept.id) {
        ::unlink(side.c_str());  // applied by a run killed before it could remove the file
        return;
    }
    const std::size_t count = kept.changes.size();
    if (!kept.changes.empty()) kept.changes.back().setString(kKeptIdKey, kept.id);
    pending_.insert(pending_.begin(), std::make_move_iterator(kept.changes.begin()),
                    std::make_move_iterator(kept.changes.end()));
    floorHitWhenMade_.insert(floorHitWhenMade_.begin(), count, -1);
    keptId_ = kept.id;
    recompute();
    if (flush()) {
        ::unlink(side.c_str());
        keptId_.clear();
        log("settings: applied the %zu changes the last run could not write to %s", count, path_.c_str());
    } else {
        log("settings: the %zu changes the last run could not write wait in %s until %s takes writes", count,
            side.c_str(), path_.c_str());
    }
}

void SqliteSettings::close() {
    if (closed_) return;
    closed_ = true;
    // A lock another process holds is usually lifted within moments: keep trying for a bounded time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseRetryMs);
    while (!pending_.empty() && writeBackAllowed_) {
        if (db_ != nullptr) sqlite3_busy_timeout(db_, 100);
        if (flush() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!pending_.empty()) keepForNextLaunch();
    closeFile();
}

void SqliteSettings::keepForNextLaunch() {
    const std::string side = unsaved::pathFor(path_);
    std::string keys;
    for (const SettingsChange& change : pending_) {
        for (const SettingsEntry& entry : change.entries()) {
            if (entry.key == kKeptIdKey || keys.find("\"" + entry.key + "\"") != std::string::npos) continue;
            keys += (keys.empty() ? "\"" : ", \"") + entry.key + "\"";
        }
    }
    if (!writeBackAllowed_) {
        log("settings: NOT SAVED: %s (%s could be neither written nor read at launch)", keys.c_str(), path_.c_str());
        return;
    }
    unsaved::Kept kept{unsaved::newId(), {}};
    // Another run that quit with changes of its own kept them in the same file: they go first, as they came first.
    unsaved::Kept earlier;
    std::string why;
    if (exists(side) && unsaved::read(side, earlier, why) && earlier.id != keptId_ &&
        settingAsString(file_.count(kKeptIdKey) != 0 ? file_.at(kKeptIdKey) : SettingValue(std::string())) !=
            earlier.id) {
        kept.changes = std::move(earlier.changes);
    }
    for (SettingsChange& change : pending_) kept.changes.push_back(std::move(change));
    pending_.clear();
    floorHitWhenMade_.clear();
    if (unsaved::write(side, kept, why)) {
        log("settings: cannot write %s; kept %s in %s, applied at the next launch", path_.c_str(), keys.c_str(),
            side.c_str());
    } else {
        log("settings: NOT SAVED: %s (neither %s nor %s takes writes: %s)", keys.c_str(), path_.c_str(), side.c_str(),
            why.c_str());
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
    return rc == SQLITE_DONE;
}

}  // namespace sprig
