#pragma once
// The playback clock of a play scene: slides the container of all bars towards the keyboard,
// and the transport around it (start, pause, speed, jumps, progress slider, end of song,
// clearing and resetting, hand display and sound switches).
//
// The container moves in the physics steps (by the step's duration), so that the trigger zones
// see the song position of each step's own time. The distance travelled per second is the same
// as moving it once per frame. The position is kept in double precision (the container's float
// z is derived from it), so its rounding does not pile up over a long song; and each note is
// started at the sample its bar reaches the keyboard line (NoteOnsetScheduler).
#include <functional>
#include <vector>

#include "app/core/notes/NoteProperties.h"
#include "app/core/playback/NoteOnsetScheduler.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class NotefallPlayer : public engine::Component {
public:
    static inline engine::Ref<NotefallPlayer> instance;

    std::vector<std::function<void(engine::Vector3)>> onNotefallContainerPositionChanged;
    // Raised when a bar sounds its note: the note's index and the simulated moment (seconds).
    std::vector<std::function<void(int, double)>> onBarSounded;
    engine::Ref<engine::Collider> visibleZone, nearZone, hitZone;
    float tempo = 0;
    float strechFactor = 0;
    float tempo2speed = 0;
    float speed = 1;
    float speedStep = 0.25f;
    float jumpStep = 5;
    float distAtStart = 0;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> speedInfo;
    bool isPlaying = false;
    bool isJumping = false;
    float timeElapsed = 0;
    engine::Vector3 startPosition, endPosition;
    float smoothSpeed = 0.2f;
    float duration = 1;
    double mSongTime = 0;
    bool IsDOneGetTime = false;
    bool IsSongReachedEnd = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void StartPlay();
    void Pause();
    void SetTempo(float tpo);
    void SpeedAccelerate();
    void SpeedDecelerate();
    void JumbBack();
    void JumbForth();
    void SliderChange(float val);
    void ClearNotefall();
    void ResetNotefall();
    void ShowBothHands();
    void HideAllHighlights();
    void ToggleDisplayRH(bool val);
    void ToggleDisplayLH(bool val);
    void ToggleSoundRH(bool val);
    void ToggleSoundLH(bool val);
    void LoadSong(int id);
    void getmidiTime();
    engine::Task EndSongReached();

    // The container's z, in double precision.
    [[nodiscard]] double songPosition() const { return containerZ_; }
    // Scene units a second the container moves now (0 when it stands).
    [[nodiscard]] double Velocity();
    [[nodiscard]] const NoteOnsetScheduler& onsets() const { return onsets_; }

    // Rounds to the given decimals, halves to even.
    [[nodiscard]] static float RoundHalfEven(float v, int decimals);
    // The tempo the motion uses, or 0 (and one log line) when the song has none usable.
    float UsableTempo();

private:
    engine::Transform* Container() const;
    void RecordJump(engine::Vector3 target);
    void ShowSpeed();
    void ForEachBar(bool leftHand, const std::function<void(NoteProperties&)>& fn);
    // Puts the container at z; a move that is not the clock's own motion re-reads the onsets.
    void PlaceContainer(double z, bool jump);
    // The motion changed between two steps: plans the coming step's onsets again.
    void MotionChanged();

    NoteOnsetScheduler onsets_;
    double containerZ_ = 0;

    bool endTriggered_ = false;  // one end of the song per run
    bool jumpMuted_ = false;
    bool stillLogged_ = false;
};
