#pragma once
// How long a headless play may run before its song must have ended, from the song's real end:
// the point where the play scene's progress slider passes its maximum (the scene's own end of
// song) or the last note has finished, whichever is later, plus a margin. All of it in checked
// floating-point arithmetic: a song that stays still or would not end within the six hours of
// the longest song gives an error instead of a limit.
#include <string>

class NotefallPlayer;

struct PlayLimit {
    long frames = 0;
    double seconds = 0;  // of play from the start of the song
    std::string error;   // why the song cannot reach its end; empty when it can

    [[nodiscard]] bool ok() const { return error.empty(); }

    // `noteEndSeconds`: the latest end of a note at speed 1; `slowest`: the lowest speed the play
    // may fall to (a training play changes it as it goes); `frame`: seconds per frame.
    [[nodiscard]] static PlayLimit Of(NotefallPlayer& player, double noteEndSeconds, double slowest, double frame);
};
