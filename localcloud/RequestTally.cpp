/*
 * Keeps a count per target and a total, both changed under one mutex so that they always agree.
 */
#include "localcloud/RequestTally.h"

namespace localcloud {

void RequestTally::Record(std::string_view target) {
    std::lock_guard lock(mutex_);
    auto entry = counts_.find(target);
    if (entry == counts_.end()) {
        entry = counts_.emplace(std::string(target), 0).first;
    }
    ++entry->second;
    ++total_;
}

int RequestTally::Count(std::string_view target) const {
    std::lock_guard lock(mutex_);
    // Looking up with find, not operator[], keeps a question about an unseen target from adding an
    // entry.
    const auto entry = counts_.find(target);
    return entry == counts_.end() ? 0 : entry->second;
}

int RequestTally::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void RequestTally::Reset() {
    std::lock_guard lock(mutex_);
    counts_.clear();
    total_ = 0;
}

}  // namespace localcloud
