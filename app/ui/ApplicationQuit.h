#pragma once
// The request to end the application. The desktop shell and the headless jobs read it after
// each frame and stop their loop; listeners hear the request once, when it is made.
#include "engine/core/Event.h"

class ApplicationQuit {
public:
    static void Request() {
        if (requested_) return;
        requested_ = true;
        onRequested.Invoke();
    }
    [[nodiscard]] static bool Requested() { return requested_; }
    // A host that runs the app again in the same process starts without the old request.
    static void Clear() { requested_ = false; }

    static inline engine::Event<> onRequested;

private:
    static inline bool requested_ = false;
};
