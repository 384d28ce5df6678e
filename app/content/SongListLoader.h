#pragma once
// Loads the song list once the intro is over (the intro page holds this component and calls
// Begin()). On a list with songs: JoystickController::songsModel is set, the loading bar counts
// one success, and the previous-session page opens (or, without one, "play 1st tutorial" opens
// and "dashboard" is stored as the previous-session page). A failing request is asked again
// while the client allows a recall; an empty list is asked again after growing delays
// (emptyRetryDelays), and after the last one the load gives up with a final report. A load that
// fails for good or gives up opens failurePage (the page that offers a retry and the bundled
// songs), so the learner is never left on a blank start page.
#include <string>
#include <vector>

#include "app/content/JoystickRecords.h"
#include "engine/core/Component.h"

class SongListLoader : public engine::Component {
public:
    // Analytics event sent when the list is still empty after every retry.
    static constexpr const char* kEmptyGiveUpEvent = "Joystick_SongList stays Empty";

    // Seconds to wait before each new request for a list that came back empty.
    std::vector<double> emptyRetryDelays{1, 2, 4, 8, 16};
    // Scene key opened when the list cannot be had; "" opens nothing.
    std::string failurePage = "no joystick";

    // Starts (or restarts) the load.
    void Begin();

    enum class State { Idle, Requesting, WaitingToRetryEmpty, Done, GaveUp, Failed };
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] int emptyAnswers() const { return emptyAnswers_; }
    [[nodiscard]] int requestsMade() const { return requestsMade_; }

private:
    void Request();
    void OnSuccess(const Joystick::CallBack& callBack);
    void OnError(const Joystick::CallBack& callBack);
    engine::Task RetryEmptyAfter(double seconds);
    void End(State state);

    State state_ = State::Idle;
    int emptyAnswers_ = 0;
    int requestsMade_ = 0;
};
