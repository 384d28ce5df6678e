#include "app/jobs/PlayLimit.h"

#include <algorithm>
#include <cmath>

#include "app/core/playback/NotefallPlayer.h"
#include "app/jobs/SongCheck.h"
#include "engine/ui/Slider.h"

namespace {

constexpr double kMargin = 30;     // seconds past the end for the results to show
constexpr double kEndDelay = 1;    // the end of song waits this long before its popups

}  // namespace

PlayLimit PlayLimit::Of(NotefallPlayer& player, double noteEndSeconds, double slowest, double frame) {
    PlayLimit limit;
    const double tempo = player.UsableTempo();
    const double sf = player.strechFactor;
    if (!(tempo > 0) || !(sf > 0) || !std::isfinite(sf)) {
        limit.error = "the song cannot move: it has no usable tempo or stretch factor";
        return limit;
    }
    if (!player.slider) {
        limit.error = "the play scene has no progress slider, so the song cannot end";
        return limit;
    }
    if (!(slowest > 0) || !(frame > 0)) {
        limit.error = "the song is played at speed 0";
        return limit;
    }
    // The container starts at distAtStart and moves tempo / stretch factor units a second.
    const double distance = static_cast<double>(player.distAtStart) + static_cast<double>(player.slider->maxValue);
    const double sceneEnd = distance * sf / tempo + kEndDelay;
    const double lead = static_cast<double>(player.distAtStart) * sf / tempo;  // before the first note
    const double end = std::max(sceneEnd, lead + noteEndSeconds);
    if (!std::isfinite(end) || end > SongCheck::kMaxSongSeconds + kMargin) {
        limit.error = "the song would not end within 6 hours";
        return limit;
    }
    limit.seconds = std::max(end, 0.0) / slowest + kMargin;
    limit.frames = static_cast<long>(std::ceil(limit.seconds / frame));  // at most a few million
    return limit;
}
