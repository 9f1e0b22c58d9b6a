// WriteLock: another connection holding a settings file's write lock for as long as it lives, as a second game would.
#pragma once

#include <sqlite3.h>

#include <string>

namespace kelvo::test {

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
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

}  // namespace kelvo::test
