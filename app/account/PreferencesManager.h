#pragma once
// The learner's record, sign-in state and resume page, mirrored into the settings store.
// Every Save operation sets the value in memory, writes its key and flushes at once.
#include <string>

#include "app/account/User.h"
#include "engine/core/Component.h"

class PreferencesManager : public engine::Component {
public:
    static inline engine::Ref<PreferencesManager> instance;
    static inline std::string userId;  // the signed-in account; empty when nobody is signed in
    static inline User user;

    std::string isLoginWith;      // "email", "Google", "Facebook"; empty when not signed in
    std::string prevSessionPage;  // scene key to resume at
    std::string hash;             // JSON text of the last catalogue hash

    [[nodiscard]] static bool IsSignedIn() { return !userId.empty(); }

    void Start() override;

    void LoadPrefs();
    void SaveLoginStatus(const std::string& val);
    void SavePreviousSessionPage(const std::string& val);
    void SaveUserId(const std::string& val);
    void SaveUserName(const std::string& val);
    void SaveUserEmail(const std::string& val);
    void SaveKeyboardSize(int keysNum);
    void SaveYearsPlayPiano(int val);
    void SavePianoType(const std::string& type);
    void SaveUserAvatar(const std::string& val);
    void SaveUserBirth(const std::string& month, int year);
    void SaveIsInterAppBelow13(bool val);
    void SaveUserWantToBuyPiano(bool val);
    void SaveUserIsInterestedGames(bool val);
    void SaveHash();
    engine::Task LoadOldHash();
    [[nodiscard]] static bool IsValidEmail(const std::string& email);
    // Removes the learner's own keys; in-memory values stay and nothing is flushed.
    void DeletePrefs();

private:
    static void Flush();
};
