/*
 * Keeps settings in a map and tracks what differs from the file in changed_, deleted_ and
 * cleared_, so that Save() hands the database only those differences. One mutex guards the map,
 * the tracking and the database pointer. A key is never in changed_ and deleted_ at once, and each
 * key in changed_ has an entry in values_, which the batch write relies on to find its value.
 */
#include "engine/settings/SettingsStore.h"

#include <utility>

#include "engine/settings/SettingsDatabase.h"

namespace engine {
namespace {

// A function-local static is built on first use, so the pointer is ready even for code that runs
// during static initialization.
std::atomic<SettingsStore*>& InstalledStore() {
    static std::atomic<SettingsStore*> store{nullptr};
    return store;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    SettingsStore* self = this;
    // Clears the pointer only if it still names this store, so destroying one store does not
    // uninstall another. The exchange overwrites its first argument on a mismatch, hence the local
    // copy of `this`.
    InstalledStore().compare_exchange_strong(self, nullptr);
}

SettingsStatus SettingsStore::Open(const std::filesystem::path& file) {
    auto database = std::make_unique<SettingsDatabase>();
    SettingsMap loaded;
    SettingsStatus status = database->Open(file, loaded);
    // The file was read into locals before locking, so other threads keep using the old contents
    // meanwhile and then see the swap as one step.
    std::lock_guard lock(mutex_);
    ForgetChanges();
    if (!status) {
        values_.clear();
        database_.reset();
        file_.clear();
        return status;
    }
    values_ = std::move(loaded);
    database_ = std::move(database);
    file_ = file;
    return status;
}

void SettingsStore::OpenInMemory() {
    std::lock_guard lock(mutex_);
    ForgetChanges();
    values_.clear();
    database_.reset();
    file_.clear();
}

bool SettingsStore::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return database_ != nullptr;
}

std::filesystem::path SettingsStore::FilePath() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void SettingsStore::Set(std::string_view key, SettingsValue value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting 5 over a stored 5 marks nothing. Setting 6 and then 5 again does leave the key
        // in changed_, since the saved value is not remembered.
        if (SameSettingsValue(it->second, value)) return;  // nothing to write
        it->second = std::move(value);
    } else {
        it = values_.emplace(std::string(key), std::move(value)).first;
    }
    changed_.insert(it->first);
    // The upsert replaces the old row, so a pending delete of the same key is no longer needed.
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
}

// Returns a copy made under the lock, so a later change by another thread cannot affect it.
// Numbers are not converted: an int 3 read as float gives `def`.
template <typename T>
T SettingsStore::Get(std::string_view key, T def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t def) const {
    return Get<std::int32_t>(key, def);
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    return Get<float>(key, def);
}

std::string SettingsStore::GetString(std::string_view key, std::string def) const {
    return Get<std::string>(key, std::move(def));
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (auto c = changed_.find(key); c != changed_.end()) changed_.erase(c);
    // After DeleteAll() the whole table is cleared anyway.
    if (!cleared_) deleted_.emplace(key);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    changed_.clear();
    deleted_.clear();
    cleared_ = true;
}

SettingsStatus SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    if (!cleared_ && changed_.empty() && deleted_.empty()) return SettingsStatus::Ok();
    if (database_) {
        // The lock is held across the write, so no change can slip in between it and
        // ForgetChanges() and lose its mark.
        SettingsStatus status = database_->Write(cleared_, deleted_, changed_, values_);
        if (!status) return status;
    }
    ForgetChanges();
    return SettingsStatus::Ok();
}

bool SettingsStore::HasUnsavedChanges() const {
    std::lock_guard lock(mutex_);
    return cleared_ || !changed_.empty() || !deleted_.empty();
}

// The caller must hold mutex_; locking it here again would deadlock, as std::mutex is not
// recursive.
void SettingsStore::ForgetChanges() {
    changed_.clear();
    deleted_.clear();
    cleared_ = false;
}

SettingsStore& SettingsStore::Current() {
    if (SettingsStore* store = InstalledStore().load()) return *store;
    static SettingsStore fallback;
    return fallback;
}

void SettingsStore::SetCurrent(SettingsStore* store) { InstalledStore().store(store); }

}  // namespace engine
