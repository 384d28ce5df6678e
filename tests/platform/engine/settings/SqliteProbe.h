/*
 * Opens an existing SQLite file, runs statements on it and reads single integers back from inside
 * a gtest test. The row count and the lookup by key both go through one query helper, while the
 * integrity check steps its own statement. SQL errors in statements and integer queries become
 * non-fatal test failures, so the test runs on after them. The handle lives as long as the object,
 * which can't be copied, so it is closed once.
 */
#pragma once
// A second, independent SQLite connection to a settings file, to check what is really on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

class SqliteProbe {
  public:
    explicit SqliteProbe(const std::filesystem::path& file) {
        // Without SQLITE_OPEN_CREATE a missing file is an error; it isn't created empty.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        // Waits up to 5000 ms for another connection's lock before a statement gives up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~SqliteProbe() { sqlite3_close(db_); }
    SqliteProbe(const SqliteProbe&) = delete;
    SqliteProbe& operator=(const SqliteProbe&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // Error text from sqlite3_exec belongs to the caller; freeing null does nothing.
        sqlite3_free(error);
    }

    // First column of the first row, as integer; nullopt when there is no row.
    std::optional<long long> QueryInt(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return std::nullopt;
        }
        std::optional<long long> result;
        if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return result;
    }

    // A count is never negative, so -1 can only mean that the query gave no row or failed.
    long long Rows() { return QueryInt("SELECT count(*) FROM settings").value_or(-1); }
    std::optional<long long> IntValue(const std::string& key) {
        return QueryInt("SELECT value FROM settings WHERE key = '" + key + "'");
    }
    bool QuickCheckOk() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
        return ok;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing_support
