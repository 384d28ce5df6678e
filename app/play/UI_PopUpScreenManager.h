#pragma once
// The popups of a play scene: the song popup before play (cover, title, artist, length) and
// the results popup at the song's end, whose percentage bar fills up one percent every 0.02 s
// while the stars of the reached band light up; the score is then credited to the learner's
// Clavora Dollars. One results run (and one credit) per play: a second Setup() before the next
// start is ignored. A real-piano play that a keyboard was heard in (RealPianoKeys) is scored as
// the on-screen piano is; one that was not keeps the length-and-speed score and says so.
#include <string>
#include <utility>
#include <vector>

#include "app/core/session/GenericSingletonClass.h"
#include "app/core/session/PianoSong.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UI_PopUpScreenManager : public GenericSingletonClass<UI_PopUpScreenManager> {
  public:
    // The picture handed to the share sheet.
    static constexpr const char* kShareFileName = "score.png";

    UI_PopUpScreenManager() { surviveSceneLoads = false; }

    // Song popup.
    engine::Ref<engine::Button> _playPauseBtn, _startBtn;
    engine::Ref<engine::SceneObject> StartSongListContainer;
    engine::Ref<engine::Image> songLogoStart;
    engine::Ref<engine::Text> _songNameStartTxt, _songArtistStartTxt, _timeStartTxt;

    // Results popup.
    engine::Ref<engine::SceneObject> resultsPopup;
    engine::Ref<engine::SceneObject> optionMenu;
    engine::Ref<engine::Image> _progressBarImg;
    engine::Ref<engine::Text> _progressBarPercentageTxt;
    engine::Ref<engine::Button> _shareBtn, _replayBtn, _playNextBtn, _mainMenuBtn;
    engine::Ref<engine::Image> songLogo;
    engine::Ref<engine::Text> _songNameTxt, _songArtistTxt;
    engine::Ref<engine::Text> _scoreTxt;
    engine::Ref<engine::Image> _star1, _star2, _star3, _star4, _star5;
    // A line about what the score comes from, where the learner must know it (a real-piano
    // play that was not listened to); empty otherwise.
    engine::Ref<engine::Text> _listeningTxt;

    float currentAbsoluteScore = 0;
    float currentTotalScore = 0;
    bool _isPlayPasue = false;
    int _totalStartsAchieve = 0;
    Joystick::PianoSong currentSong;
    bool _isInitialize = false;

    // The song length the song popup shows (seconds), and how often the results were asked
    // for (Setup calls, including the ignored repeats of one play).
    double shownSongTime = 0;
    int resultsOpened = 0;

    void Start() override;
    void OnEnable() override;

    void Initialize();
    void SetSongTime();
    void ShowSongDetailsAtTop(bool state);
    void handleOnPlayBtnStateChanged(bool playBtnState) { ShowSongDetailsAtTop(playBtnState); }
    void handlePlayPauseClick();
    void Setup();
    void reset();

    // Button handlers.
    void handleStartBtnClick();
    void handleShareBtnClick();
    void handleReplayBtnClick();
    void handlePlayNextBtnClick();
    void handleMainMenuBtnClick();

    // The results event `eventName` with the song, the shown percentage, stars and score.
    void SendAmpEvent(const std::string& eventName) const;

    // True once this play's results have run (or are running); the start button clears it.
    [[nodiscard]] bool ResultsRunThisPlay() const { return resultsRunThisPlay_; }
    // The star number (1..5) of a shown percentage.
    [[nodiscard]] static int StarBand(int percentage);
    // A song length as the song popup shows it: minutes, ':', two-digit seconds, then " min"
    // (105 s reads "1:45 min", 150 s "2:30 min").
    [[nodiscard]] static std::string SongTimeText(double seconds);

  private:
    engine::Task ResultsBar(float score, float reachable);
    void Listen(const engine::Ref<engine::Button>& button, std::function<void()> handler);
    [[nodiscard]] engine::Ref<engine::Image>& Star(int number);

    bool resultsRunThisPlay_ = false;
    std::vector<std::pair<engine::Ref<engine::Button>, uint64_t>> listeners_;
};
