/*
 * Merges the bars of both hands into one list sorted by the progress at which they are due, and
 * walks it with a cursor as the song moves. Plan rebuilds the list when it is stale, schedules the
 * bars due within the coming step and remembers them as pending. Cancel takes pending starts back
 * and rewinds the cursor, so that the next Plan meets those bars again.
 */
#include "app/core/playback/NoteOnsetScheduler.h"

#include <algorithm>
#include <cmath>

#include "app/core/notes/NoteProperties.h"

namespace {

const engine::SceneObject* FirstOf(const NoteOnsetScheduler::BarList& left,
                                   const NoteOnsetScheduler::BarList& right) {
    if (!left.empty()) return left.front().Get();
    return right.empty() ? nullptr : right.front().Get();
}

}  // namespace

bool NoteOnsetScheduler::Stale(const BarList& left, const BarList& right) const {
    return !built_ || left.size() + right.size() != barCount_ || FirstOf(left, right) != firstBar_;
}

void NoteOnsetScheduler::Build(const BarList& left, const BarList& right) {
    // Must come before the entries are cleared, because the pending list holds indices into them.
    Cancel();
    entries_.clear();
    pending_.clear();
    entries_.reserve(left.size() + right.size());
    for (const BarList* list : {&left, &right})
        for (const auto& bar : *list) {
            if (!bar) continue;
            auto* props = bar->GetComponent<NoteProperties>();
            if (!props) continue;
            props->soundScheduled = false;
            entries_.push_back({props->nearEnd, props});
        }
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
    barCount_ = left.size() + right.size();
    firstBar_ = FirstOf(left, right);
    built_ = true;
    next_ = FirstAfter(lastP_);
}

size_t NoteOnsetScheduler::FirstAfter(double p) const {
    // Finds the first entry strictly beyond p: with entries at 1, 2, 2 and 3 and p = 2 the result
    // is index 3, so bars already at the line are passed over.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), p, [](double v, const Entry& e) { return v < e.at; });
    return static_cast<size_t>(it - entries_.begin());
}

void NoteOnsetScheduler::Plan(const BarList& left, const BarList& right, double p, double velocity, double now,
                              double step) {
    if (Stale(left, right)) {
        lastP_ = p;
        Build(left, right);
    }
    if (p < lastP_) Resync(p);  // moved back without being told
    lastP_ = p;
    // A bar that has reached the line is heard or sounding: nothing to move any more.
    std::erase_if(pending_, [&](size_t i) { return entries_[i].at <= p || !entries_[i].bar; });
    // Delays worked out for the old velocity no longer fit. Cancel rewinds next_, and the loop
    // below plans those bars again.
    if (velocity != velocity_) Cancel();
    velocity_ = velocity;
    if (!(velocity > 0) || !std::isfinite(velocity) || !(step > 0)) return;
    // With p = 10, velocity 5 and step 0.02 the horizon is 10.1; a bar at 10.05 then starts 0.05 /
    // 5 = 0.01 seconds after now.
    const double horizon = p + velocity * step;
    for (; next_ < entries_.size() && entries_[next_].at <= horizon; ++next_) {
        NoteProperties* bar = entries_[next_].bar.Get();
        if (!bar || bar->soundScheduled || !bar->gameObject().activeInHierarchy() || !bar->WillSound()) continue;
        const double ahead = std::max(0.0, entries_[next_].at - p);
        bar->ScheduleMyNote(now + ahead / velocity);
        pending_.push_back(next_);
    }
}

void NoteOnsetScheduler::Cancel() {
    // The cursor goes back to the earliest start really taken back: with next_ = 7, pending 4, 5
    // and 6, and only 4 already heard, it becomes 5.
    size_t first = next_;
    for (size_t i : pending_) {
        NoteProperties* bar = entries_[i].bar.Get();
        // A start already heard stays: the hit reaction must not sound it a second time.
        if (bar && bar->CancelMyNote()) first = std::min(first, i);
    }
    pending_.clear();
    next_ = first;
}

void NoteOnsetScheduler::Resync(double p) {
    Cancel();
    for (Entry& e : entries_)
        if (e.bar) e.bar->soundScheduled = false;
    lastP_ = p;
    next_ = FirstAfter(p);
}

void NoteOnsetScheduler::Clear() {
    Cancel();
    entries_.clear();
    pending_.clear();
    next_ = 0;
    built_ = false;
    barCount_ = 0;
    firstBar_ = nullptr;
}
