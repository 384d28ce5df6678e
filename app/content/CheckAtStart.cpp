#include "app/content/CheckAtStart.h"

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/core/session/SingleInstance.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

void CheckAtStart::Awake() {
    if (!ClaimInstance(instance, this)) return;
    // The first page replaces the start-up scene long before the downloads are over.
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    StartTask(InitSequence());
}

void CheckAtStart::Start() {
    if (instance.Get() != this) return;
    AmplitudeController::SendEvent("02_Splashscreen");
}

engine::Task CheckAtStart::InitSequence() {
    co_await StartTask(InitJoystickHashCheck());
    finished_ = true;
}

engine::Task CheckAtStart::InitJoystickHashCheck() {
    // The managers of the start-up scene wake together; the settings store's may not have
    // started yet, so it is looked up rather than read from its instance slot.
    PreferencesManager* prefs = PreferencesManager::instance.Get();
    if (!prefs) prefs = engine::Runtime::Current().FindObjectOfType<PreferencesManager>();
    if (prefs)
        co_await StartTask(prefs->LoadOldHash());
    else
        engine::Log::Warning("CheckAtStart: no PreferencesManager; the stored catalogue is not read");

    if (JoystickController* client = JoystickController::instance.Get())
        co_await StartTask(client->LoadNewHash());

    JoystickConfigs* configs = JoystickConfigs::instance.Get();
    if (!configs) {
        engine::Log::Warning("CheckAtStart: no JoystickConfigs; nothing is loaded");
        co_return;
    }
    if (!JoystickConfigs::hashOld.Exists() || JoystickConfigs::hashOld.IsNull()) {
        co_await configs->StartTask(configs->LoadAllConfigs());
        co_return;
    }
    co_await configs->StartTask(configs->CompareHash("settings"));
    co_await configs->StartTask(configs->CompareHash("legal"));
    co_await configs->StartTask(configs->CompareHash("retention_reward"));
    // The catalogue tells what changed on the service, not what this run holds: the
    // configurations live in memory only, so whatever is missing is downloaded.
    co_await configs->StartTask(configs->LoadMissingConfigs());
}
