/*
 * Loads the learner's stored values into memory when the component starts and writes later changes
 * back one by one. Start settles which instance survives, then calls LoadPrefs, which copies just
 * the keys the store holds and leaves other members as they were. The account id and the profile
 * are static, so callers can read them without reaching the instance. The catalogue hash takes its
 * own path: LoadOldHash and SaveHash move it between the store and JoystickConfigs::hashOld.
 */
#include "app/account/PreferencesManager.h"

#include "app/content/JoystickConfigs.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "net/JsonNode.h"
#include "net/MailAddress.h"

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Current(); }

// Flags are kept as integers, since the Save methods write 1 or 0; a stored value other than 1,
// such as 2, reads as false.
bool ReadFlag(const char* key) { return Store().GetInt(key) == 1; }

}  // namespace

void PreferencesManager::Start() {
    // The instance slot is filled here and not in Awake, so code that runs earlier can find it
    // empty and has to look the component up by type, as CheckAtStart does. A second manager
    // destroys its own scene object and returns before LoadPrefs, so it can't overwrite the static
    // values.
    if (instance && instance.Get() != this) {
        engine::Runtime::Current().Destroy(&gameObject());
        return;
    }
    instance = this;
    LoadPrefs();
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
}

// A failed save is logged and not returned, so the Save methods can't tell their callers; the new
// value stays in memory.
void PreferencesManager::Flush() {
    auto status = Store().Save();
    if (!status.ok) engine::Log::Error("PreferencesManager: settings not saved: " + status.error);
}

void PreferencesManager::LoadPrefs() {
    auto& s = Store();
    // The account id has to be read first, because the sign-in method below is accepted only when
    // userId is not empty. Analytics is told of the id only under the same condition.
    if (s.HasKey("userId")) {
        userId = s.GetString("userId");
        if (!userId.empty()) AmplitudeController::SetUserId(userId);
    }
    if (s.HasKey("prevSessionPage")) prevSessionPage = s.GetString("prevSessionPage");
    // The sign-in method outlives a logout on disk; without an account it means nothing.
    if (s.HasKey("isLoginWith") && !userId.empty()) isLoginWith = s.GetString("isLoginWith");
    if (s.HasKey("name")) user.name = s.GetString("name");
    if (s.HasKey("email")) user.email = s.GetString("email");
    if (s.HasKey("keyboardSize")) user.keyboardSize = s.GetInt("keyboardSize");
    if (s.HasKey("pianoType")) user.pianoType = s.GetString("pianoType");
    if (s.HasKey("avatar")) user.avatar = s.GetString("avatar");
    if (s.HasKey("userBirthMonth")) user.birthMonth = s.GetString("userBirthMonth");
    if (s.HasKey("userBirthYear")) user.birthYear = s.GetInt("userBirthYear");
    if (s.HasKey("yearsPlayPiano")) user.yearsPlayPiano = s.GetInt("yearsPlayPiano");
    if (s.HasKey("isInterestedInAppBelow13")) user.isInterestedInAppBelow13 = ReadFlag("isInterestedInAppBelow13");
    if (s.HasKey("userWantsToBuyPiano")) user.wantsToBuyPiano = ReadFlag("userWantsToBuyPiano");
    if (s.HasKey("userIsInterestedGames")) user.isInterestedGames = ReadFlag("userIsInterestedGames");
}

void PreferencesManager::SaveLoginStatus(const std::string& val) {
    isLoginWith = val;
    Store().SetString("isLoginWith", val);
    Flush();
}

void PreferencesManager::SavePreviousSessionPage(const std::string& val) {
    prevSessionPage = val;
    Store().SetString("prevSessionPage", val);
    Flush();
}

// Saving an empty string makes IsSignedIn false while the key remains in the store, which is why
// LoadPrefs tests for an empty id as well as a missing key.
void PreferencesManager::SaveUserId(const std::string& val) {
    userId = val;
    Store().SetString("userId", val);
    Flush();
}

void PreferencesManager::SaveUserName(const std::string& val) {
    user.name = val;
    Store().SetString("name", val);
    Flush();
}

void PreferencesManager::SaveUserEmail(const std::string& val) {
    user.email = val;
    Store().SetString("email", val);
    Flush();
}

void PreferencesManager::SaveKeyboardSize(int keysNum) {
    user.keyboardSize = keysNum;
    Store().SetInt("keyboardSize", keysNum);
    Flush();
}

void PreferencesManager::SaveYearsPlayPiano(int val) {
    user.yearsPlayPiano = val;
    Store().SetInt("yearsPlayPiano", val);
    Flush();
}

void PreferencesManager::SavePianoType(const std::string& type) {
    user.pianoType = type;
    Store().SetString("pianoType", type);
    Flush();
}

void PreferencesManager::SaveUserAvatar(const std::string& val) {
    user.avatar = val;
    Store().SetString("avatar", val);
    Flush();
}

// Month and year change together and share one flush, so both keys are written before the store is
// saved.
void PreferencesManager::SaveUserBirth(const std::string& month, int year) {
    user.birthMonth = month;
    user.birthYear = year;
    Store().SetString("userBirthMonth", month);
    Store().SetInt("userBirthYear", year);
    Flush();
}

void PreferencesManager::SaveIsInterAppBelow13(bool val) {
    user.isInterestedInAppBelow13 = val;
    Store().SetInt("isInterestedInAppBelow13", val ? 1 : 0);
    Flush();
}

void PreferencesManager::SaveUserWantToBuyPiano(bool val) {
    user.wantsToBuyPiano = val;
    Store().SetInt("userWantsToBuyPiano", val ? 1 : 0);
    Flush();
}

void PreferencesManager::SaveUserIsInterestedGames(bool val) {
    user.isInterestedGames = val;
    Store().SetInt("userIsInterestedGames", val ? 1 : 0);
    Flush();
}

// Takes its text from JoystickConfigs::hashOld, so a caller must update that node first, as
// CompareHash does.
void PreferencesManager::SaveHash() {
    hash = JoystickConfigs::hashOld.ToJson();
    Store().SetString("hash", hash);
    Flush();
}

engine::Task PreferencesManager::LoadOldHash() {
    if (Store().HasKey("hash")) {
        hash = Store().GetString("hash");
        auto parsed = net::JsonNode::Parse(hash);
        // Text that doesn't parse replaces the old catalogue with a default node instead of
        // stopping the start-up sequence. With no stored key, hashOld is left untouched.
        JoystickConfigs::hashOld = parsed.ok ? parsed.node : net::JsonNode();
        engine::Log::Info("LoadOldHash : " + hash);
    }
    co_await engine::NextFrame();
}

bool PreferencesManager::IsValidEmail(const std::string& email) {
    auto parsed = net::MailAddress::Parse(email);
    // Parsing alone is not enough: the address found must equal the whole input, so text from
    // which the parser takes just a part is refused.
    return parsed && parsed->address == email;
}

void PreferencesManager::DeletePrefs() {
    static constexpr const char* kLearnerKeys[] = {
        "prevSessionPage",          "userId",          "name",
        "avatar",                   "pianoType",       "userBirthMonth",
        "userBirthYear",            "isInterestedInAppBelow13", "userWantsToBuyPiano",
        "userIsInterestedGames",    "keyboardSize",    "yearsPlayPiano",
    };
    // The key isLoginWith is not in the list; with userId gone, the next run's LoadPrefs ignores
    // it. The deletions go to the same store that any later Save method flushes.
    for (const char* key : kLearnerKeys) Store().DeleteKey(key);
}
