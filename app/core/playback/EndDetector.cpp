/*
 * Logs a line when the collider entering this trigger is the player's hit zone.
 */
#include "app/core/playback/EndDetector.h"

#include "app/core/playback/NotefallPlayer.h"
#include "engine/log/Log.h"

void EndDetector::OnTriggerEnter(engine::Collider& other) {
    if (NotefallPlayer::instance && NotefallPlayer::instance->hitZone.Get() == &other)
        engine::Log::Info("END OF THE SONG");
}
