#pragma once
// CLAVORA_ASSERT(condition, message): an invariant of the engine. A broken one prints the
// message, the condition and where it was checked, and aborts, in every build type: going on
// would read freed or null memory somewhere later, far from the cause.
#include <cstdio>
#include <cstdlib>

namespace engine {

[[noreturn]] inline void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s (%s failed)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine

#define CLAVORA_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
