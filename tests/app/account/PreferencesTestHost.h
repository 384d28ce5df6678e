#pragma once
// A settings file in a scratch directory, installed as the app's store, and a runtime to start
// PreferencesManager in. Restart() is a new run of the app on the same file: in-memory state
// that was never flushed is gone, and the static record starts empty again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/account/PreferencesManager.h"
#include "engine/core/Runtime.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class PreferencesTestHost {
  public:
    PreferencesTestHost() { Boot(); }
    ~PreferencesTestHost() {
        runtime_.reset();
        engine::SettingsStore::SetCurrent(nullptr);
    }

    [[nodiscard]] engine::Runtime& Runtime() { return *runtime_; }
    [[nodiscard]] engine::SettingsStore& Store() { return store_; }
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

    // What is on disk right now, read through a store of its own.
    [[nodiscard]] std::unique_ptr<engine::SettingsStore> Disk() const {
        auto disk = std::make_unique<engine::SettingsStore>();
        EXPECT_TRUE(disk->Open(file_).ok);
        return disk;
    }

    // Creates a PreferencesManager in the active scene and runs the frame in which it starts.
    PreferencesManager& StartManager(const std::string& objectName = "PreferencesManager") {
        auto& pm = runtime_->CreateObject(objectName).AddComponent<PreferencesManager>();
        runtime_->Frame(0.02);
        return pm;
    }

    void Restart() {
        runtime_.reset();
        PreferencesManager::instance.Reset();
        PreferencesManager::userId.clear();
        PreferencesManager::user = User();
        Boot();
    }

  private:
    void Boot() {
        ASSERT_TRUE(store_.Open(file_).ok);
        engine::SettingsStore::SetCurrent(&store_);
        runtime_ = std::make_unique<engine::Runtime>();
    }

    TempDir dir_;
    std::filesystem::path file_ = dir_ / "settings.db";
    engine::SettingsStore store_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
