#include "support/StaticStateReset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "app/account/PreferencesManager.h"
#include "app/content/EmbeddedCloud.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/library/PlayfabManager.h"
#include "app/play/FeedbackManager.h"
#include "app/play/TouchObj.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "app/ui/ApplicationQuit.h"
#include "app/ui/NavigationController.h"
#include "engine/core/Time.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/UiLayout.h"

namespace testing_support {
namespace {

// Puts public static fields back to the values they had before the first test.
class Snapshot {
public:
    template <class T>
    void Keep(T& field) {
        restores_.push_back([&field, initial = field] { field = initial; });
    }
    void Restore() const {
        for (const auto& restore : restores_) restore();
    }

    std::vector<std::function<void()>> restores_;
};

Snapshot TakeSnapshot() {
    Snapshot s;
    using C = JoystickConfigs;
    s.Keep(C::assetStorageUrl), s.Keep(C::hashNew), s.Keep(C::hashOld), s.Keep(C::dicoConfigs);
    s.Keep(C::dicoConfigNames), s.Keep(C::currentSongId), s.Keep(C::dicoSongs);
    s.Keep(C::stretchFactor), s.Keep(C::youtubeLink), s.Keep(C::YoutubeDelayTime);
    s.Keep(C::MidiDelayTime), s.Keep(C::default_Tempo), s.Keep(C::default_RH_Hand);
    s.Keep(C::default_LH_Hand), s.Keep(C::default_RH_Audio), s.Keep(C::default_LH_Audio);
    s.Keep(C::default_YT_Screen), s.Keep(C::default_YT_Audio), s.Keep(C::default_Play_Layout);
    s.Keep(C::yt_Scale_X), s.Keep(C::yt_Scale_Y), s.Keep(C::yt_Scale_Z), s.Keep(C::yt_Alpha);
    s.Keep(C::yt_Size), s.Keep(C::noteGapinSec), s.Keep(C::norm_tile_per_second_easy);
    s.Keep(C::norm_tile_per_second_medium), s.Keep(C::slider_value_set_by_joystick_easy);
    s.Keep(C::slider_value_set_by_joystick_medium), s.Keep(C::training_delta);
    s.Keep(PreferencesManager::userId), s.Keep(PreferencesManager::user);
    s.Keep(StoreSong::songName), s.Keep(StoreSong::songArtist), s.Keep(StoreSong::category);
    s.Keep(StoreSong::actionLink), s.Keep(StoreSong::youtubeUrl);
    s.Keep(NavigationController::dicoScenes), s.Keep(NavigationController::listPrevScenes);
    s.Keep(FeedbackManager::discordUrl), s.Keep(FeedbackManager::whatsappUrl);
    s.Keep(FeedbackManager::surveyFeedback);
    s.Keep(TouchObj::ISEditor);
    using L = ExternalLinks;
    s.Keep(L::storageServer), s.Keep(L::joystickServer), s.Keep(L::developmentKey);
    s.Keep(L::productionKey), s.Keep(L::urlAbout), s.Keep(L::urlTermOfService);
    s.Keep(L::urlPrivacyPolicy), s.Keep(L::urlLeaveFeedback), s.Keep(L::urlBugReporting);
    s.Keep(L::urlSupport), s.Keep(L::urlContact);
    s.restores_.push_back([w = engine::UiLayout::ScreenWidth(), h = engine::UiLayout::ScreenHeight()] {
        engine::UiLayout::SetScreenSize(w, h);
    });
    return s;
}

const Snapshot& Initial() {
    static const Snapshot snapshot = TakeSnapshot();
    return snapshot;
}

// Each test gets a data directory of its own (settings file, device id), so nothing one test
// saves there reaches another. Its cache folder is a link to one shared cache, so the piano
// samples are rendered once, not once per test.
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    // Runs before the test's fixture is built.
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetStaticState();
        if (root_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "clavora-test-data-XXXXXX").string();
            if (::mkdtemp(pattern.data())) root_ = pattern;
            sharedCache_ = engine::DataDirectory::Resolve() / "cache";
        }
        if (root_.empty()) return;
        dir_ = root_ / std::to_string(++count_);
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        std::filesystem::create_directories(sharedCache_, ec);
        std::filesystem::create_directory_symlink(sharedCache_, dir_ / "cache", ec);
        engine::DataDirectory::Override(dir_);
    }
    // Runs after the fixture is gone.
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (dir_.empty()) return;
        engine::DataDirectory::Override({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);  // the cache link goes, not what it points at
        dir_.clear();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_, dir_, sharedCache_;
    int count_ = 0;
};

// Taken before the first test changes anything, and the listener installed, while the program starts.
const bool kInstalled = [] {
    Initial();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

}  // namespace

void ResetStaticState() {
    EmbeddedCloud::Stop();
    ExternalLinks::Forget();
    AmplitudeController::ResetState();
    PlayfabManager::ClearCredits();
    ApplicationQuit::Clear();
    Initial().Restore();
    engine::Time::Reset();
    // The process-wide settings store: back to the empty in-memory one.
    engine::SettingsStore::SetCurrent(nullptr);
    engine::SettingsStore::Current().OpenInMemory();
}

}  // namespace testing_support
