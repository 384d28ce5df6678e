#pragma once
// The SQLite file behind a SettingsStore: one table of (key, type, value) rows. Opens or
// creates the file, moves a damaged file aside, loads every row and writes batches of changes
// in single transactions. Journal in WAL mode with synchronous=FULL, so a crash at any point
// leaves the file as of the last committed batch.
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "engine/settings/SettingsStatus.h"
#include "engine/settings/SettingsValue.h"

namespace engine {

class SettingsDatabase {
  public:
    SettingsDatabase() = default;
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens `file` (creating it and its directory if needed) and reads all rows into `values`.
    // A file that is not a database, is damaged or has a foreign layout is renamed to
    // <file>.corrupt-<UTC timestamp>, a warning names both paths, and an empty file replaces it.
    [[nodiscard]] SettingsStatus Open(const std::filesystem::path& file, SettingsMap& values);

    // Applies one batch in one transaction: optionally clear the table, delete `deleted`, then
    // upsert every key of `changed` with its value from `values`. On failure nothing is applied.
    [[nodiscard]] SettingsStatus Write(bool clearAll, const SettingsKeySet& deleted,
                                       const SettingsKeySet& changed, const SettingsMap& values);

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    enum class Outcome { Ok, Damaged, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string detail;
    };

    Attempt TryOpen(const std::filesystem::path& file, SettingsMap& values);
    Attempt CheckLayout();
    Attempt Prepare();
    Attempt Load(SettingsMap& values);
    [[nodiscard]] Attempt Classify(int rc, const std::string& what) const;
    [[nodiscard]] Attempt LayoutFailure(int rc) const;
    [[nodiscard]] SettingsStatus WriteBatch(bool clearAll, const SettingsKeySet& deleted,
                                            const SettingsKeySet& changed,
                                            const SettingsMap& values);
    [[nodiscard]] std::string ErrorText(const std::string& what) const;
    void Close();

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    Statement upsert_;
    Statement remove_;
    Statement clear_;
};

}  // namespace engine
