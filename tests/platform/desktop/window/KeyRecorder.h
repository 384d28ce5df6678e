#pragma once
// A KeyListener that keeps every key event it is given.
#include <string>
#include <vector>

#include "desktop/window/KeyListener.h"

namespace window_test {

struct KeyRecorder : desktop::KeyListener {
    std::vector<desktop::KeyEvent> events;
    void OnKey(const desktop::KeyEvent& event) override { events.push_back(event); }

    // "a+", "a+r" (repeat), "a-" per event, for compact comparisons.
    [[nodiscard]] std::vector<std::string> Summary() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.key + (e.down ? "+" : "-") + (e.repeat ? "r" : ""));
        return out;
    }
};

}  // namespace window_test
