#pragma once
// SDL asks for a time-critical priority for its audio thread (real-time scheduling where the
// system grants it); the benches' stand-ins for that thread do the same, and run at normal
// priority where it is refused.
#include <pthread.h>
#include <sched.h>

namespace bench {

inline void RaiseToRealtimePriority() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace bench
