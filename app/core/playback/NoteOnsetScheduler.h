#pragma once
// Starts each bar's note at the sample its near end reaches the keyboard line. The container
// moves once a physics step, so a bar is seen in the hit zone up to one step after it got
// there; instead, each step looks one step ahead: a bar whose near end will reach the line
// within the coming step is started now with the exact delay (in the mixer, which can begin a
// voice at any sample). A change of motion (pause, speed, tempo, a jump) takes back what is not
// heard yet and plans again.
//
// Positions are the progress along the song in scene units, p = -(container z): a bar whose
// near end stands at local z = a reaches the keyboard line when p = a.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class NoteProperties;

class NoteOnsetScheduler {
public:
    using BarList = std::vector<engine::Ref<engine::SceneObject>>;

    // Plans the coming step: at the simulated moment `now` the progress is `p`, and the next
    // `step` seconds it grows by `velocity` units a second. Bars that reached the line without
    // being started (velocity grew) are started at `now`. The bars are read again whenever
    // their lists changed.
    void Plan(const BarList& left, const BarList& right, double p, double velocity, double now, double step);
    // Takes back every start not heard yet; they are planned again by the next Plan.
    void Cancel();
    // The container was put somewhere else (a jump, a reset): takes back what is not heard, and
    // the bars behind `p` are not started.
    void Resync(double p);
    // Forgets the bars (they are being destroyed).
    void Clear();

    [[nodiscard]] double plannedVelocity() const { return velocity_; }
    [[nodiscard]] size_t pendingCount() const { return pending_.size(); }

private:
    struct Entry {
        double at;  // progress at which the near end reaches the line
        engine::Ref<NoteProperties> bar;
    };

    void Build(const BarList& left, const BarList& right);
    [[nodiscard]] bool Stale(const BarList& left, const BarList& right) const;
    [[nodiscard]] size_t FirstAfter(double p) const;

    std::vector<Entry> entries_;
    size_t next_ = 0;             // first entry not planned yet
    std::vector<size_t> pending_;  // planned entries whose bar has not reached the line yet
    size_t barCount_ = 0;
    const engine::SceneObject* firstBar_ = nullptr;
    bool built_ = false;
    double velocity_ = 0;
    double lastP_ = 0;
};
