/*
 * Maps physical keys to notes through kLayout and the base octave, and presses them through
 * OnScreenKeyPress. The finger id comes from the key's place in the layout, not from its note, so
 * a key held across an octave change still lifts the note it pressed. FollowView and the shift
 * keys both move octave_.
 */
#include "app/desktop/PcKeyboardPiano.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/PianoSampleBank.h"

namespace {

constexpr int kFirstMidi = 21;  // A0
constexpr int kLastMidi = 108;  // C8

}  // namespace

int PcKeyboardPiano::IndexOf(std::string_view physical) {
    for (size_t i = 0; i < kLayout.size(); ++i)
        if (kLayout[i].physical == physical) return static_cast<int>(i);
    return -1;
}

std::string PcKeyboardPiano::NoteName(int octave, int semitone) {
    const int midi = 12 * (octave + 1) + semitone;  // C4 = 60
    // At octave 0, semitone 8 gives 20 and no note, while semitone 9 gives 21, A0. At octave 6,
    // semitone 24 gives 108, C8.
    if (midi < kFirstMidi || midi > kLastMidi) return {};
    return engine::PianoSampleBank::KeyName(midi - kFirstMidi);
}

std::string PcKeyboardPiano::NoteFor(std::string_view physical) const {
    const int i = IndexOf(physical);
    return i < 0 ? std::string() : NoteName(octave_, kLayout[static_cast<size_t>(i)].semitone);
}

void PcKeyboardPiano::SetOctave(int octave) {
    octave_ = std::clamp(octave, kLowestOctave, kHighestOctave);
}

void PcKeyboardPiano::OnKey(const desktop::KeyEvent& event) {
    const int i = IndexOf(event.physical);
    if (!event.down) {
        // Released whatever the modifiers are now: a key pressed plain may come up with Shift.
        if (i >= 0) keys_.Release(kFirstFinger + i);
        return;
    }
    if (event.repeat || event.ctrl || event.alt) return;
    if (event.physical == "-" || event.physical == "pagedown") {
        SetOctave(octave_ - 1);
        return;
    }
    if (event.physical == "=" || event.physical == "pageup") {
        SetOctave(octave_ + 1);
        return;
    }
    if (i < 0) return;
    const std::string note = NoteName(octave_, kLayout[static_cast<size_t>(i)].semitone);
    if (!note.empty() && keys_.Press(kFirstFinger + i, note)) ++presses_;
}

bool PcKeyboardPiano::AnyHeld() const {
    for (int i = 0; i < kMapped; ++i)
        if (keys_.IsDown(kFirstFinger + i)) return true;
    return false;
}

std::pair<int, int> PcKeyboardPiano::Coverage(int octave, const OnScreenKeyPress::KeySet& shown) {
    int mapped = 0, onScreen = 0;
    for (const Mapping& m : kLayout) {
        const int midi = 12 * (octave + 1) + m.semitone;
        if (midi < kFirstMidi || midi > kLastMidi) continue;
        ++mapped;
        if (shown.test(static_cast<size_t>(midi - kFirstMidi))) ++onScreen;
    }
    return {mapped, onScreen};
}

void PcKeyboardPiano::FollowView() {
    // Returns before lastView_ is stored, so a view that moved while a key was held is still seen
    // as new once the key is up.
    if (!OnScreenKeyPress::TakesPresses() || AnyHeld()) return;
    const OnScreenKeyPress::KeySet shown = OnScreenKeyPress::KeysOnScreen();
    if (shown == lastView_) return;
    lastView_ = shown;
    const auto [mapped, onScreen] = Coverage(octave_, shown);
    // With all 25 keys mapped, 13 on the screen keep the octave (26 >= 25) and 12 do not.
    if (2 * onScreen >= mapped) return;
    int best = octave_;
    int bestShown = onScreen;
    for (int o = kLowestOctave; o <= kHighestOctave; ++o) {
        const int n = Coverage(o, shown).second;
        // Starting from the current octave's count, a higher count wins, and an equal one only if
        // nearer. From octave 3, a tie between 2 and 4 goes to 2, which is met first.
        if (n > bestShown || (n == bestShown && n > 0 && std::abs(o - octave_) < std::abs(best - octave_))) {
            best = o;
            bestShown = n;
        }
    }
    octave_ = best;
}
