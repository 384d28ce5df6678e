#pragma once
// Song events of a play scene, about the current song; includes the play-time report sent
// every 5 seconds while the song plays.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/video/VideoPlayer.h"

class StoreSong : public engine::Component {
public:
    // The current song, set when a song is started from the library.
    static inline std::string songName;
    static inline std::string songArtist;
    static inline std::string category;
    static inline std::string actionLink;
    static inline std::string youtubeUrl;
    static inline engine::Ref<StoreSong> instance;

    engine::Ref<engine::VideoPlayer> youtube;  // the scene's lesson video player

    // "100_Play_Classics" ... for the known categories; none for any other.
    [[nodiscard]] static std::optional<std::string> CategoryEventType(const std::string& category);

    void Awake() override;
    void Start() override;

    void SendEvent();
    void RestartSongEvent();
    void PlayTimeFetcher();
    void StopSongEvent();
    void ReturnHomeEvent();
    void SendTempoEvent(const std::string& eventType, const std::string& tempoval);
    void GameMode_EventCall(const std::string& val);
    void GameStyle_EventCall(const std::string& val, int mode);
    void ToggleAmplitudentEvent(const std::string& e, bool value);
    void ToggleDisplayLHEvent(bool val);
    void ToggleDisplayRHEvent(bool val);
    void ToggleSoundLHEvent(bool val);
    void ToggleSoundRHEvent(bool val);
    void ToggleYoutubeScreen(bool val);
    void ToggleYoutubeAudio(bool val);
    void ToggleRightPlayLayoutEvent();
    void PauseEvent();
    void SendTempo75();
    void SendTempo100();
    void SendTempo125();

private:
    void PlayTimeTick();
};
