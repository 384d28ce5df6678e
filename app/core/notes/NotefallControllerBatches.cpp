// The falling-notes controller's share of the note batches: measuring a batch's key span, the
// grid position it asks for, and the smooth grid moves.
#include <algorithm>

#include "app/content/JoystickConfigs.h"
#include "app/core/batches/BatchMaker.h"
#include "app/core/notes/NotefallController.h"
#include "app/play/TouchObj.h"
#include "app/video/YTControl.h"
#include "engine/log/Log.h"

namespace {

// The key index of middle C ("C4") in the chromatic key order, and the grid shift per semitone.
constexpr double kMiddleC = 39;
constexpr double kShiftPerKey = 0.01429;
constexpr double kDepthPerKey = 0.008;
constexpr double kDepthBase = 0.0833;
// The bounds are single-precision values widened to 64 bits.
constexpr double kMinX = static_cast<double>(-0.5f);
// With the shift per key above, the limits take hold at an average key index of 11 or lower (0.4)
// and 74 or higher (-0.5).
constexpr double kMaxX = static_cast<double>(0.4f);
// Spans of up to 27 semitones all give the lower limit, and spans of 65 or more give the upper
// one.
constexpr double kMinZ = static_cast<double>(0.3f);
constexpr double kMaxZ = static_cast<double>(0.6f);

bool Touching() { return TouchObj::Instance && TouchObj::Instance->isTouched; }

// Tweens one coordinate of the grid's local position; without a tween system the grid jumps.
engine::Tween MoveAxis(engine::SceneObject& grid, float engine::Vector3::*axis, float target, float duration) {
    // The member pointer picks one coordinate, so an x move and a z move can run together without
    // overwriting each other's value.
    engine::Transform* t = &grid.transform();
    engine::Tween tween = engine::DOFloat([t, axis] { return t->localPosition.*axis; },
                                          [t, axis](float v) { t->localPosition.*axis = v; }, target, duration);
    if (tween) {
        tween.SetLink(grid);
    } else {
        t->localPosition.*axis = target;
    }
    return tween;
}

// Null when there is no BatchMaker. The callers then measure an empty list, so the batch still
// gets its entry in _minMax.
const std::vector<MidiNote>* ListOf(std::vector<MidiNote> BatchMaker::*list) {
    BatchMaker* maker = BatchMaker::instance.Get();
    return maker ? &(maker->*list) : nullptr;
}

}  // namespace

void NotefallController::ReadBatchSettings() {
    joystickGap = JoystickConfigs::noteGapinSec;
    smoothMovementDuration = JoystickConfigs::noteGapinSec * 0.5f;
}

void NotefallController::MeasureBatch(const std::vector<MidiNote>& list, int32_t first, int32_t last,
                                      int32_t& lowest, int32_t& highest) {
    // The extremes start inverted so that the first matching key replaces both. If nothing matches
    // they stay 88 and 0, which gives average 44 and range -88; Calculate_zPos clamps that range
    // to its lower limit.
    lowest = 88;
    highest = 0;
    // Cuts the batch to the list, so a last index past the end is harmless and an empty list gives
    // -1, which skips the loop.
    const int32_t end = std::min<int32_t>(last, static_cast<int32_t>(list.size()) - 1);
    for (int32_t i = std::max<int32_t>(first, 0); i <= end; ++i) {
        const std::string& note = list[static_cast<size_t>(i)].Note;
        for (size_t j = 0; j < listAllKeys.size(); ++j) {
            if (listAllKeys[j]->note != note) continue;
            // Works with positions in listAllKeys, not key ids. C4, E4 and G4 at positions 39, 43
            // and 46 give average 42 and range 7. Notes without a listed key add nothing.
            lowest = std::min(lowest, static_cast<int32_t>(j));
            highest = std::max(highest, static_cast<int32_t>(j));
        }
    }
    _minMax.emplace_back(lowest, highest);
}

// The right-hand batch ending at n holds notes startNote..n; the left-hand and whole-song
// batches hold startNote..n-1.
void NotefallController::CalculateMid_of_rhBatch(int32_t n) {
    static const std::vector<MidiNote> none;
    const auto* list = ListOf(&BatchMaker::Rh_NoteList);
    MeasureBatch(list ? *list : none, startNote, n, rightHandLeftMost, rightHandRightMost);
    // All three measuring methods advance this same counter, so a pass over one list must be
    // finished, and the counter reset, before another list is measured.
    startNote = n + 1;
}

void NotefallController::CalculateMid_of_lhBatch(int32_t n) {
    static const std::vector<MidiNote> none;
    const auto* list = ListOf(&BatchMaker::Lh_NoteList);
    MeasureBatch(list ? *list : none, startNote, n - 1, leftHandLeftMost, leftHandRightMost);
    startNote = n + 1;
}

void NotefallController::CalcualteMid_of_allBatch(int32_t n) {
    static const std::vector<MidiNote> none;
    const auto* list = ListOf(&BatchMaker::TotalNotesList);
    MeasureBatch(list ? *list : none, startNote, n - 1, bothtHandLeftMost, bothHandRightMost);
    startNote = n + 1;
}

void NotefallController::Calculate_xPos(int32_t val) {
    if (val < 0 || static_cast<size_t>(val) >= _minMax.size()) return;
    const double average = _minMax[static_cast<size_t>(val)].average;
    // Notes above middle C move the grid to negative x, lower ones to positive x. An average of 51
    // gives (39 - 51) * 0.01429 = -0.171.
    xPos = std::clamp((kMiddleC - average) * kShiftPerKey, kMinX, kMaxX);
    StartTask(SmoothXMovement(), "SmoothXMovement");
}

void NotefallController::Calculate_zPos(int32_t val) {
    if (val < 0 || static_cast<size_t>(val) >= _minMax.size()) return;
    const double range = _minMax[static_cast<size_t>(val)].range;
    // A wider span gives a larger z: 36 semitones give 36 * 0.008 + 0.0833 = 0.3713.
    zPos = std::clamp(range * kDepthPerKey + kDepthBase, kMinZ, kMaxZ);
    StartTask(SmoothZMovement(), "SmoothZMovement");
}

engine::Task NotefallController::SmoothXMovement() {
    while (Touching()) {
        engine::Log::Info("SmoothXMovement : the screen is touched, the grid waits");
        co_await engine::NextFrame();
    }
    if (grid) {
        // The old tween has to end first, or two tweens would write the same coordinate. The
        // target is read after the wait, so a task held up by a touch uses the newest xPos, not
        // the one it was started for.
        xMove_.Kill();
        xMove_ = MoveAxis(*grid, &engine::Vector3::x, static_cast<float>(xPos), smoothMovementDuration);
    }
    // Passes on the final x at once, not frame by frame with the tween, and does so even without a
    // grid.
    if (YTControl::instance) YTControl::instance->SetYTtoCameraX(xPos);
}

engine::Task NotefallController::SmoothZMovement() {
    while (Touching()) co_await engine::NextFrame();
    // Works like the x move, including the late reading of the target, but leaves YTControl alone.
    if (grid) {
        zMove_.Kill();
        zMove_ = MoveAxis(*grid, &engine::Vector3::z, static_cast<float>(zPos), smoothMovementDuration);
    }
}
