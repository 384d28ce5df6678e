/*
 * Stores a settings map in one SQLite table. Open() checks the file before writing to it, moves a
 * damaged one aside and tries once more with a fresh file, then loads the rows into the caller's
 * map. Write() applies a batch of deletions and changes in one transaction, using statements
 * prepared during Open(), so it needs a successful Open() first. The internal steps return an
 * Attempt whose outcome separates damage, which leads to the retry, from other failures, which are
 * reported and leave the file where it is.
 */
#include "engine/settings/SettingsDatabase.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/settings/SettingsQuarantine.h"

namespace engine {
namespace {

// Runs at each open, and does nothing when the table exists. The primary key is also what the
// upsert's ON CONFLICT(key) depends on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";  // no declared type: SQLite keeps each value exactly as bound

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Reads one row's value; false when the stored value does not fit its type tag.
bool ReadValue(sqlite3_stmt* stmt, int type, SettingsValue& out) {
    int storage = sqlite3_column_type(stmt, 2);
    switch (static_cast<SettingsType>(type)) {
        case SettingsType::Int: {
            if (storage != SQLITE_INTEGER) return false;
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // The value is read as 64 bits and checked before narrowing, so a stored 3000000000 is
            // rejected instead of wrapping to a negative number.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return false;
            out = static_cast<std::int32_t>(v);
            return true;
        }
        case SettingsType::Float: {
            // SQLite stores NaN as NULL.
            if (storage == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return false;
            double v = sqlite3_column_double(stmt, 2);
            // A finite double beyond float's range, such as 1e39, is rejected because casting it
            // would be undefined. Infinities pass and stay infinite.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return false;
            out = static_cast<float>(v);
            return true;
        }
        case SettingsType::String: {
            if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return false;
            // The pointer may be null for a zero-length value, hence the fallback below. Passing
            // the size explicitly keeps any embedded NUL bytes.
            const void* data = sqlite3_column_blob(stmt, 2);
            int size = sqlite3_column_bytes(stmt, 2);
            out = std::string(static_cast<const char*>(data ? data : ""), size);
            return true;
        }
    }
    // Reached when the stored type number matches none of the cases.
    return false;
}

// Parameters 2 and 3 are the type and value slots of the upsert in Prepare(). A string is bound
// without a copy, so `value` must stay alive and unchanged until Run() clears the bindings.
int BindValue(sqlite3_stmt* stmt, const SettingsValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(SettingsType::Int));
        return sqlite3_bind_int(stmt, 3, *i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(SettingsType::Float));
        return sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    }
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_int(stmt, 2, static_cast<int>(SettingsType::String));
    return sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Steps a statement that returns no rows, then readies it for the next use.
int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // A reset alone keeps the bindings; clearing them drops the pointers to the caller's strings
    // that SQLITE_STATIC left in the statement.
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SettingsDatabase::~SettingsDatabase() { Close(); }

// The statements go first because sqlite3_close refuses to close a connection that still has
// unfinalised ones. Calling this with nothing open does nothing, which Open() and the destructor
// rely on.
void SettingsDatabase::Close() {
    upsert_.reset();
    remove_.reset();
    clear_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// SQLite's message describes the connection's most recent failure, so call this before another
// SQLite call can replace it and before Close().
std::string SettingsDatabase::ErrorText(const std::string& what) const {
    std::string text = what + " " + file_.string();
    if (db_) text += ": " + std::string(sqlite3_errmsg(db_));
    return text;
}

SettingsDatabase::Attempt SettingsDatabase::Classify(int rc, const std::string& what) const {
    if (rc == SQLITE_OK) return {};
    return {IsDamageCode(rc) ? Outcome::Damaged : Outcome::Failed, ErrorText(what)};
}

// Here SQLITE_ERROR means the SQL did not compile against the table, for example because a column
// is missing, so it counts as damage. Classify() would report the same code as an ordinary
// failure.
SettingsDatabase::Attempt SettingsDatabase::LayoutFailure(int rc) const {
    Outcome outcome =
        (rc & 0xff) == SQLITE_ERROR || IsDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
    return {outcome, ErrorText("unexpected layout of")};
}

SettingsStatus SettingsDatabase::Open(const std::filesystem::path& file, SettingsMap& values) {
    Close();
    file_ = file;
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            return SettingsStatus::Error("cannot create the directory for settings file " +
                                         file.string() + ": " + ec.message());
    }
    if (std::filesystem::is_directory(file, ec))
        return SettingsStatus::Error("settings file " + file.string() + " is a directory");

    Attempt attempt = TryOpen(file, values);
    if (attempt.outcome == Outcome::Damaged) {
        // The connection has to let go of the file before it is moved.
        Close();
        std::string moveError;
        std::filesystem::path aside = SettingsQuarantine::MoveAside(file, moveError);
        if (aside.empty())
            return SettingsStatus::Error("settings file " + file.string() +
                                         " is damaged and cannot be moved aside: " + moveError);
        Log::Warning("settings file " + file.string() + " is damaged (" + attempt.detail +
                     "); moved it to " + aside.string() + " and started with fresh settings");
        // The second result is final: if it is Damaged again, the error branch below reports it
        // and nothing more is moved aside.
        attempt = TryOpen(file, values);
    }
    if (attempt.outcome != Outcome::Ok) {
        // Closing leaves db_ null, so a later Write() returns an error instead of using a
        // half-configured connection.
        Close();
        values.clear();
        return SettingsStatus::Error(attempt.detail);
    }
    return SettingsStatus::Ok();
}

SettingsDatabase::Attempt SettingsDatabase::TryOpen(const std::filesystem::path& file,
                                                    SettingsMap& values) {
    values.clear();
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite normally hands back a handle even when opening fails. ErrorText() reads the message
    // from it, and Open() then releases it through Close().
    if (rc != SQLITE_OK) return {Outcome::Failed, ErrorText("cannot open settings file")};
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5000 ms for a lock held by another connection before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite silently falls back to read-only when the file is not writable.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return {Outcome::Failed, "settings file " + file.string() + " is read-only"};

    // Nothing is written before the file is known to be a sound settings file, so a file that
    // is moved aside keeps its exact bytes; that includes the checkpoint SQLite would run when
    // closing, which copies the log into the main file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
    // Ownership is taken before the result is checked, so each return below releases the
    // statement.
    Statement check(raw);
    if (rc != SQLITE_OK) return Classify(rc, "cannot read settings file");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Classify(rc, "cannot read settings file");
    // A sound file gives a single row reading "ok"; otherwise the rows describe problems, and the
    // first one becomes the detail in the warning.
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (result != "ok") return {Outcome::Damaged, "integrity check: " + result};
    // An unfinished query would keep its read transaction open, and SQLite cannot switch to WAL
    // inside a transaction.
    check.reset();
    Attempt a = CheckLayout();
    if (a.outcome != Outcome::Ok) return a;

    // The file has been accepted and may be written from here on, so the normal checkpoint on
    // close is turned back on.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    a = Classify(sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                 "cannot configure settings file");
    if (a.outcome != Outcome::Ok) return a;
    // In WAL mode, FULL syncs the log at each commit, so a committed batch should survive a power
    // cut.
    a = Classify(sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr),
                 "cannot configure settings file");
    if (a.outcome != Outcome::Ok) return a;
    // The table must exist before Prepare(): compiling against a missing table would fail, and
    // LayoutFailure() would take a new file for a damaged one.
    a = Classify(sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr),
                 "cannot write settings file");
    if (a.outcome != Outcome::Ok) return a;
    a = Prepare();
    if (a.outcome != Outcome::Ok) return a;
    return Load(values);
}

// A table named settings with other columns is not ours: treat it like damage.
SettingsDatabase::Attempt SettingsDatabase::CheckLayout() {
    sqlite3_stmt* raw = nullptr;
    // Looking the name up first tells a missing table, which is fine, from one with the wrong
    // columns.
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'", -1,
                                &raw, nullptr);
    Statement exists(raw);
    if (rc != SQLITE_OK) return Classify(rc, "cannot read settings file");
    rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return {};  // new file: the table is created next
    if (rc != SQLITE_ROW) return Classify(rc, "cannot read settings file");
    raw = nullptr;
    // This is compiled but never stepped, since compiling already fails if one of the columns is
    // missing. Additional columns are not noticed.
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &raw, nullptr);
    Statement columns(raw);
    return rc == SQLITE_OK ? Attempt{} : LayoutFailure(rc);
}

// The numbered parameters are a contract with BindKey() (?1) and BindValue() (?2 and ?3). In the
// upsert, `excluded` is the row the INSERT tried to add, so an existing key takes its new type and
// value together.
SettingsDatabase::Attempt SettingsDatabase::Prepare() {
    struct {
        Statement* target;
        const char* sql;
    } statements[] = {
        {&upsert_,
         "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&remove_, "DELETE FROM settings WHERE key = ?1"},
        {&clear_, "DELETE FROM settings"},
    };
    for (auto& s : statements) {
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time.
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        s.target->reset(raw);
        if (rc != SQLITE_OK) return LayoutFailure(rc);
    }
    return {};
}

SettingsDatabase::Attempt SettingsDatabase::Load(SettingsMap& values) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &raw, nullptr);
    Statement select(raw);
    if (rc != SQLITE_OK) return LayoutFailure(rc);
    int skipped = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const void* keyData = sqlite3_column_blob(select.get(), 0);
        int keySize = sqlite3_column_bytes(select.get(), 0);
        SettingsValue value;
        // A bad row is counted and skipped, so one unreadable entry does not cost the user the
        // rest. It stays in the file until its key is overwritten or deleted, or the table is
        // cleared.
        if (sqlite3_column_type(select.get(), 0) == SQLITE_NULL ||
            sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
            !ReadValue(select.get(), sqlite3_column_int(select.get(), 1), value)) {
            ++skipped;
            continue;
        }
        values.insert_or_assign(
            std::string(static_cast<const char*>(keyData ? keyData : ""), keySize),
            std::move(value));
    }
    // The loop also ends on an error, so the partly filled map is dropped. Damage found this late
    // still makes Open() move the file aside and start afresh.
    if (rc != SQLITE_DONE) {
        values.clear();
        return Classify(rc, "cannot read settings file");
    }
    if (skipped > 0)
        Log::Warning("settings file " + file_.string() + ": ignored " + std::to_string(skipped) +
                     " unreadable entries");
    return {};
}

SettingsStatus SettingsDatabase::Write(bool clearAll, const SettingsKeySet& deleted,
                                       const SettingsKeySet& changed, const SettingsMap& values) {
    if (!db_) return SettingsStatus::Error("settings file is not open");
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here, after
    // the busy timeout, before any row has changed.
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return SettingsStatus::Error(ErrorText("cannot start writing settings file"));
    SettingsStatus status = WriteBatch(clearAll, deleted, changed, values);
    if (status) {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            status = SettingsStatus::Error(ErrorText("cannot commit settings file"));
    }
    // A failed statement or COMMIT can leave the transaction open; undo all of it.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return status;
}

// The order matters: clear, then delete, then store. With clearAll set and only "a" in `changed`,
// the table ends up holding just "a", and a key in both sets ends up stored with its value from
// `values`. The first error stops the batch, and Write() undoes what was already done.
SettingsStatus SettingsDatabase::WriteBatch(bool clearAll, const SettingsKeySet& deleted,
                                            const SettingsKeySet& changed,
                                            const SettingsMap& values) {
    if (clearAll && Run(clear_.get()) != SQLITE_OK)
        return SettingsStatus::Error(ErrorText("cannot clear settings file"));
    for (const std::string& key : deleted) {
        BindKey(remove_.get(), key);
        if (Run(remove_.get()) != SQLITE_OK)
            return SettingsStatus::Error(ErrorText("cannot delete a key from settings file"));
    }
    for (const std::string& key : changed) {
        auto it = values.find(key);
        // A changed key with no value in the map is passed over, neither stored nor deleted.
        if (it == values.end()) continue;
        if (BindKey(upsert_.get(), key) != SQLITE_OK ||
            BindValue(upsert_.get(), it->second) != SQLITE_OK) {
            // The message is taken before the cleanup calls. Run() was not reached, so the
            // statement is reset and unbound by hand to be ready for the next batch.
            std::string text = ErrorText("cannot store a value in settings file");
            sqlite3_reset(upsert_.get());
            sqlite3_clear_bindings(upsert_.get());
            return SettingsStatus::Error(text);
        }
        if (Run(upsert_.get()) != SQLITE_OK)
            return SettingsStatus::Error(ErrorText("cannot store a value in settings file"));
    }
    return SettingsStatus::Ok();
}

}  // namespace engine
