#pragma once
// A real local cloud on an ephemeral loopback port serving a scratch content directory, and a
// runtime whose frames drive an sdk::HttpSystem, with the app's remote-content managers, the
// analytics sender on a recording client and a settings store in the scratch directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/account/PreferencesManager.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/SettingsStore.h"
#include "localcloud/CloudServer.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/http/HttpSystem.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class CloudTestHost {
  public:
    // Every test's key; long enough that finding it by chance in a text is impossible.
    static constexpr const char* kKey = "K3yK3yK3yK3yK3yK3yK3yK3yK3yK3y42";

    explicit CloudTestHost(bool startManagers = true) {
        ResetStore();
        std::filesystem::create_directories(content_ / "covers");
        engine::DataDirectory::Override(dir_ / "data");
        EXPECT_TRUE(store_.Open(dir_ / "settings.db").ok);
        engine::SettingsStore::SetCurrent(&store_);
        localcloud::CloudServerOptions options;
        options.contentDir = content_;
        options.apiKey = kKey;
        options.requestLog = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            requestLog_.push_back(line);
        };
        server_ = std::make_unique<localcloud::CloudServer>(std::move(options));
        auto started = server_->Start();
        EXPECT_TRUE(started.ok) << started.error;

        LinkSettings links;
        links.joystickServer = server_->ApiBaseUrl();
        links.storageServer = server_->CoversUrl();
        links.productionKey = kKey;
        links.urlSupport = "https://fallback.example/support";
        links.urlTermOfService = "https://fallback.example/terms";
        ExternalLinks::Apply(links);

        AmplitudeController::UseClient(&analytics);
        runtime_ = std::make_unique<engine::Runtime>();
        runtime_->AddSystem(&http_);
        sdk::HttpSystem::SetCurrent(&http_);
        runtime_->CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
        if (startManagers) StartManagers();
    }

    ~CloudTestHost() {
        runtime_->RemoveSystem(&http_);
        runtime_.reset();
        sdk::HttpSystem::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        engine::DataDirectory::Override({});
        ExternalLinks::Forget();
        server_->Stop();
    }

    // The store is static, as it is for a run of the app; each host is a new run.
    static void ResetStore() {
        JoystickConfigs::dicoConfigs.clear();
        JoystickConfigs::dicoSongs.clear();
        JoystickConfigs::dicoConfigNames.clear();
        JoystickConfigs::hashNew = {};
        JoystickConfigs::hashOld = {};
        JoystickConfigs::instance.Reset();
        JoystickController::instance.Reset();
        PreferencesManager::instance.Reset();
    }

    // The client (short timeout), the store and the settings manager, started.
    void StartManagers() {
        client_ = &runtime_->CreateObject("JoystickController").AddComponent<JoystickController>();
        client_->requestTimeout = 2;
        configs_ = &runtime_->CreateObject("JoystickConfigs").AddComponent<JoystickConfigs>();
        configs_->silenceConsoleLog = false;
        prefs_ = &runtime_->CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
        runtime_->Frame(kFrame);
    }

    // Writes DIR/NAME.json, the content ("data") of configuration NAME.
    void WriteConfig(const std::string& name, const std::string& json) {
        std::ofstream(content_ / (name + ".json"), std::ios::binary) << json;
    }

    // Runs frames until `done` holds; false after `limit` of real time (a hung request).
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20),
                  double dt = kFrame) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runtime_->Frame(dt);
            http_.Client().Wait(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs frames until no request is open and no task of `owner` runs any more.
    bool RunUntilIdle(const engine::TaskHandle& task) {
        return RunUntil([&] { return !task.Running(); });
    }

    [[nodiscard]] std::vector<std::string> RequestLog() const {
        std::lock_guard lock(logMutex_);
        return requestLog_;
    }
    // Events of that name, in order.
    [[nodiscard]] std::vector<const sdk::RecordedEvent*> Events(std::string_view name) const {
        return analytics.EventsNamed(name);
    }

    [[nodiscard]] engine::Runtime& Runtime() { return *runtime_; }
    [[nodiscard]] localcloud::CloudServer& Server() { return *server_; }
    [[nodiscard]] JoystickController& Client() { return *client_; }
    [[nodiscard]] JoystickConfigs& Configs() { return *configs_; }
    [[nodiscard]] PreferencesManager& Prefs() { return *prefs_; }
    [[nodiscard]] engine::SettingsStore& Store() { return store_; }
    [[nodiscard]] sdk::HttpSystem& Http() { return http_; }
    [[nodiscard]] const std::filesystem::path& ContentDir() const { return content_; }

    static constexpr double kFrame = 1.0 / 60;
    sdk::RecordingAnalyticsClient analytics;

  private:
    TempDir dir_;
    std::filesystem::path content_ = dir_ / "content";
    engine::SettingsStore store_;
    std::unique_ptr<localcloud::CloudServer> server_;
    sdk::HttpSystem http_;
    std::unique_ptr<engine::Runtime> runtime_;
    JoystickController* client_ = nullptr;
    JoystickConfigs* configs_ = nullptr;
    PreferencesManager* prefs_ = nullptr;
    mutable std::mutex logMutex_;
    std::vector<std::string> requestLog_;
};

// Records what a request reported to each of its callbacks.
struct CallbackLog {
    std::vector<Joystick::CallBack> successes;
    std::vector<Joystick::CallBack> errors;

    [[nodiscard]] Joystick::CallBackFn OnSuccess() {
        return [this](const Joystick::CallBack& cb) { successes.push_back(cb); };
    }
    [[nodiscard]] Joystick::CallBackFn OnError() {
        return [this](const Joystick::CallBack& cb) { errors.push_back(cb); };
    }
    [[nodiscard]] size_t Total() const { return successes.size() + errors.size(); }
};

}  // namespace testing_support
