/*
 * Turns note presses and releases into touch calls on Key components. Press and Release count the
 * holders of each note in down_ and queue only the first press and the last release in pending_.
 * Update drains that queue in order of arrival, then sends a stay call to the notes still held.
 */
#include "app/play/RealPianoKeys.h"

#include <algorithm>

#include "app/core/playback/NotefallPlayer.h"
#include "app/play/Key.h"

void RealPianoKeys::Awake() {
    if (!instance) instance = this;
}

void RealPianoKeys::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

bool RealPianoKeys::SongPlays() {
    const NotefallPlayer* player = NotefallPlayer::instance.Get();
    return player && player->isPlaying && !player->IsSongReachedEnd;
}

Key* RealPianoKeys::KeyNamed(const std::string& noteName) const {
    for (const auto& k : keys)
        if (k && k->keyName == noteName) return k.Get();
    return nullptr;
}

bool RealPianoKeys::IsDown(const std::string& noteName) const {
    auto it = down_.find(noteName);
    return it != down_.end() && it->second > 0;
}

bool RealPianoKeys::Press(const std::string& noteName) {
    if (!SongPlays() || !KeyNamed(noteName)) return false;
    listened_ = true;
    if (down_[noteName]++ == 0) pending_.emplace_back(noteName, true);
    return true;
}

bool RealPianoKeys::Release(const std::string& noteName) {
    auto it = down_.find(noteName);
    if (it == down_.end() || it->second <= 0) return false;
    // Two presses bring the count to 2; the first release leaves 1 and queues nothing, the second
    // erases the entry and queues the touch's end.
    if (--it->second == 0) {
        down_.erase(it);
        pending_.emplace_back(noteName, false);
    }
    return true;
}

void RealPianoKeys::KeyboardConnected() {
    if (SongPlays()) listened_ = true;
}

void RealPianoKeys::Update() {
    std::vector<std::string> struck;
    std::vector<std::pair<std::string, bool>> changes;
    // The swap empties the queue before any key is called, so a change queued meanwhile waits for
    // the next Update instead of altering the list being walked.
    changes.swap(pending_);
    for (const auto& [note, down] : changes) {
        Key* key = KeyNamed(note);
        if (!key) continue;
        if (down) {
            key->OnTouchDown();
            struck.push_back(note);
        } else {
            key->OnTouchExit();
        }
    }
    // Keys held since an earlier frame rest on their key.
    for (const auto& [note, presses] : down_) {
        if (std::find(struck.begin(), struck.end(), note) != struck.end()) continue;
        if (Key* key = KeyNamed(note)) key->OnTouchStay();
    }
}
