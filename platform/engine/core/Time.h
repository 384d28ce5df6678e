#pragma once
// Frame time as the runtime sees it. Written by Runtime::Frame, read everywhere.
#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0;          // scaled, capped frame time (fixedDeltaTime in FixedUpdate)
    static inline float unscaledDeltaTime = 0;  // capped frame time without timeScale
    static inline float smoothDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.3333333f;
    static inline float timeScale = 1;
    static inline double time = 0;              // scaled time at the start of this frame
    static inline double unscaledTime = 0;
    static inline double fixedTime = 0;
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = smoothDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        time = unscaledTime = fixedTime = 0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
