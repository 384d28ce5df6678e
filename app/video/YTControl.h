#pragma once
// Lesson-video controller of a play scene. It starts every song: after the 3-2-1 count-in the
// video waits the song's video delay and the notes wait the song's notes delay, so that what
// the teacher plays lines up with the bars. Songs without a video pass through it too.
//
// The video-player package is not wired in yet: the video calls below (PlayVideo, PauseVideo,
// RewindVideo, ChangeVideoSpeed) keep the state the package will report and do nothing else;
// the sound volume goes to the engine video player when the scene has one.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"

class StoreSong;

class YTControl : public engine::Component {
public:
    static inline engine::Ref<YTControl> instance;

    std::string YTUrl;
    float clavora321 = 3;         // count-in before play, seconds
    float YoutubeDelayValue = 0;  // count-in + video delay
    float MidiDelayValue = 0;     // count-in + notes delay
    engine::Ref<engine::Button> PlayPauseBtn;
    engine::Ref<engine::Transform> ytScreen;
    engine::Vector3 offset;  // the screen's local position when the component starts
    engine::Ref<engine::SceneObject> preloaderImg;
    engine::Ref<engine::VideoPlayer> videoPlayer;  // the engine player carrying the video's sound
    engine::Ref<StoreSong> _storeSong;

    // The video as the package would report it.
    bool videoPlaying = false;
    float videoSpeed = 1;

    double cameraX = 0;    // the last value the grid follow asked for
    int cameraXCalls = 0;  // how often it was asked

    void Awake() override {
        if (!instance) instance = this;
    }
    void Start() override;

    // Starts the video and the notes, each after the count-in plus its delay, and applies the
    // song's default settings.
    void StartMusic();
    void PauseMusic();
    // Rewinds and pauses the video.
    void ResetMusic();
    // true: notes and video resume after the count-in; false: pause.
    void MusicPlayPause(bool val);
    // true makes the play/pause button usable; false does nothing.
    void enablePlayPause(bool val);
    void SetYTtoCameraX(double val);

    // Video calls.
    void PlayVideo() { videoPlaying = true; }
    void PauseVideo() { videoPlaying = false; }
    void RewindVideo() {}
    void ChangeVideoSpeed(float speed) { videoSpeed = speed; }
    [[nodiscard]] float VideoPlaybackSpeed() const { return videoSpeed; }
    // The video's direct sound volume of one track.
    void SetVideoVolume(int track, float volume);

private:
    // A wait that is no number (a broken delay in the song's settings) counts in only.
    [[nodiscard]] double UsableWait(float seconds) const;
    engine::Task PlayVideoAfter(float seconds);
    engine::Task StartNotesAfter(float seconds);
    engine::Task ArmBirdsEyeView();
    engine::Task ResumeAfterCountIn();
};
