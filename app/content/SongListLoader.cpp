/*
 * Runs the load as a small state machine around the remote-configuration client. Begin leads to
 * Request, whose task answers through OnSuccess or OnError, and these either finish the load or
 * lead back to Request. emptyAnswers_ picks the next waiting time, and End is the common way out
 * for loads without songs.
 */
#include "app/content/SongListLoader.h"

#include <string>

#include "app/account/PreferencesManager.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/ProjectConstants.h"
#include "app/content/ReportText.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/LoadingController.h"
#include "app/ui/NavigationController.h"
#include "engine/log/Log.h"
#include "net/JsonMapper.h"

namespace {

// Recall reports carry no URL from the client; the address is rebuilt from the name.
std::string ReportUrl(const Joystick::CallBack& cb) {
    return ReportText::Clean(cb.URL.empty() ? ExternalLinks::BuildBaseUrl(cb.Config) : cb.URL);
}

}  // namespace

void SongListLoader::Begin() {
    // Ends the tasks of an earlier load, including a pending wait, so that a restart does not
    // leave two loads running. requestsMade_ is not reset here and goes on counting across
    // restarts.
    StopAllTasks();
    emptyAnswers_ = 0;
    Request();
}

void SongListLoader::Request() {
    JoystickController* client = JoystickController::instance.Get();
    if (!client) {
        engine::Log::Warning("SongListLoader: no remote-configuration client");
        End(State::Failed);
        return;
    }
    // Set before the task starts, so that a callback arriving during StartTask would not have its
    // newer state overwritten.
    state_ = State::Requesting;
    ++requestsMade_;
    StartTask(client->RequireDataSongList(
        JoystickConfigs::RemoteName(ProjectConstants::LIST_SONGS),
        [this](const Joystick::CallBack& cb) { OnSuccess(cb); }, [this](const Joystick::CallBack& cb) { OnError(cb); },
        true));
}

void SongListLoader::OnSuccess(const Joystick::CallBack& callBack) {
    JoystickController* client = JoystickController::instance.Get();
    if (!client) return;
    // The answer was parsed and stored just before this callback; no need to parse it again.
    auto stored = JoystickConfigs::dicoConfigs.find(callBack.Config);
    const net::JsonNode answer = stored != JoystickConfigs::dicoConfigs.end()
                                     ? stored->second
                                     : JoystickController::ParseData(callBack.Payload.PAYLOADDATA);
    // The model is replaced by an empty list too, so songs of an earlier answer do not linger.
    client->songsModel = net::JsonMapper::FromJson<Joystick::SongsModel>(answer);
    const size_t count = client->songsModel.data.songs.size();

    if (count > 0) {
        state_ = State::Done;
        if (LoadingController* bar = LoadingController::Instance.Get())
            bar->SetSuccessRequestCount(bar->successRequestCount() + 1);
        PreferencesManager* prefs = PreferencesManager::instance.Get();
        // Without a preferences manager this stays empty: the tutorial opens and no page is
        // stored.
        const std::string previous = prefs ? prefs->prevSessionPage : std::string();
        if (!previous.empty()) {
            NavigationController::LoadScene(previous);
            return;
        }
        NavigationController::LoadScene("play 1st tutorial");
        if (prefs) prefs->SavePreviousSessionPage("dashboard");
        return;
    }

    // Sent for each empty answer, including the last one, which also sends the give-up event
    // below.
    AmplitudeController::SendStringProperty("Joystick_SongList is Empty ", "Song List",
                                            "Song List Count is  " + std::to_string(count));
    // emptyAnswers_ counts the empty answers already waited for, so it is the index of the next
    // delay. With the default delays the first five empty answers wait 1, 2, 4, 8 and 16 seconds,
    // and the sixth gives up after 31 seconds of waiting. An empty delay list gives up at the
    // first empty answer.
    if (static_cast<size_t>(emptyAnswers_) < emptyRetryDelays.size()) {
        const double delay = emptyRetryDelays[static_cast<size_t>(emptyAnswers_)];
        ++emptyAnswers_;
        state_ = State::WaitingToRetryEmpty;
        // The wait runs as a task of this component, which lets Begin cancel it.
        StartTask(RetryEmptyAfter(delay));
        return;
    }
    AmplitudeController::SendStringProperty(kEmptyGiveUpEvent, "Song List",
                                            "Song List Count is  0 after " + std::to_string(requestsMade_) +
                                                " requests");
    End(State::GaveUp);
}

// The error text is cleaned once, before either report uses it.
void SongListLoader::OnError(const Joystick::CallBack& callBack) {
    const std::string reason = ReportText::Clean(callBack.Error);
    if (callBack.IsRecall) {
        AmplitudeController::SendErrorProperty("Joystick_request for recall", reason, "line 106 UI_pageIntroVideo",
                                               callBack.Config, ReportUrl(callBack), true);
        // Asks again at once, without a delay and without using up an empty-answer retry. The
        // client sets the limit: the repeats stop when it reports an error with IsRecall false.
        Request();
        return;
    }
    AmplitudeController::SendErrorProperty("Joystick_request_error", reason, "line 116 UI_pageIntroVideo",
                                           callBack.Config, ReportUrl(callBack), false);
    End(State::Failed);
}

// Takes the final state, GaveUp or Failed, and stores it before the failure page is opened.
void SongListLoader::End(State state) {
    state_ = state;
    engine::Log::Warning("SongListLoader: the song list cannot be loaded");
    if (!failurePage.empty()) NavigationController::LoadScene(failurePage);
}

engine::Task SongListLoader::RetryEmptyAfter(double seconds) {
    co_await engine::Seconds(seconds, true);
    Request();
}
