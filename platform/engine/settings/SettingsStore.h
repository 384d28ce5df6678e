#pragma once
// Persistent key-value settings in the style of a game engine's player preferences.
// Values live in memory; Save() writes what changed since the last Save() to the SQLite file
// in one transaction. Nothing reaches the file without Save(): a crash or an unsaved exit
// leaves the file as of the last Save(). Reading a key with a different type than it was
// stored with gives the default. All methods are safe to call from several threads.
//
// The application reaches the store through Current(), which is an in-memory store until a
// host opens a file and installs it with SetCurrent().
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/settings/SettingsStatus.h"
#include "engine/settings/SettingsValue.h"

namespace engine {

class SettingsDatabase;

class SettingsStore {
  public:
    SettingsStore();   // empty and in memory
    ~SettingsStore();  // does not save; a store installed as Current() is uninstalled
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Loads every key stored in `file`, replacing the current contents (unsaved changes are
    // dropped). A damaged file is moved aside with a warning and the store starts empty. On
    // error (e.g. the directory cannot be written) the store is left empty and in memory.
    [[nodiscard]] SettingsStatus Open(const std::filesystem::path& file);
    // Drops the file (without saving) and all contents; Save() then only forgets changes.
    void OpenInMemory();
    [[nodiscard]] bool IsPersistent() const;
    [[nodiscard]] std::filesystem::path FilePath() const;  // empty when in memory

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string def = "") const;

    [[nodiscard]] bool HasKey(std::string_view key) const;  // stored with any type
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last successful Save() in one transaction. On error the
    // file is unchanged and the changes stay pending for the next Save().
    [[nodiscard]] SettingsStatus Save();
    [[nodiscard]] bool HasUnsavedChanges() const;

    // The process-wide store the application uses.
    [[nodiscard]] static SettingsStore& Current();
    // Installs `store` as Current() (the caller keeps it alive); nullptr restores the default.
    static void SetCurrent(SettingsStore* store);

  private:
    void Set(std::string_view key, SettingsValue value);
    template <typename T>
    [[nodiscard]] T Get(std::string_view key, T def) const;
    void ForgetChanges();

    mutable std::mutex mutex_;
    SettingsMap values_;
    SettingsKeySet changed_;  // set since the last Save()
    SettingsKeySet deleted_;  // deleted since the last Save(), may still be in the file
    bool cleared_ = false;    // DeleteAll() since the last Save()
    std::unique_ptr<SettingsDatabase> database_;  // null when in memory
    std::filesystem::path file_;
};

}  // namespace engine
