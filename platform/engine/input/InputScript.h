#pragma once
// Scripted input for tests and headless runs: events at given moments of unscaled time
// (Time::unscaledTime, seconds since the runtime started). Added as a system, it hands the
// events that are due to its InputSystem at the start of each frame, so they show in that
// frame's input. Events at the same moment keep the order they were added in.
#include <cstddef>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/input/InputSystem.h"

namespace engine {

class InputScript : public RuntimeSystem {
  public:
    explicit InputScript(InputSystem& input) : input_(&input) {}

    InputScript& Press(double time, int fingerId, Vector2 position);
    InputScript& Move(double time, int fingerId, Vector2 position);
    InputScript& Release(double time, int fingerId);
    InputScript& Cancel(double time, int fingerId);
    // Press at `time`, release `hold` seconds later (0: both before the same frame).
    InputScript& Tap(double time, int fingerId, Vector2 position, double hold = 0);
    // Press at `from`, `steps` even moves reaching `to` at time + duration, release there.
    InputScript& Drag(double time, int fingerId, Vector2 from, Vector2 to, double duration,
                      int steps);

    InputScript& MouseDown(double time, int button, Vector2 position);
    InputScript& MouseMove(double time, Vector2 position);
    InputScript& MouseUp(double time, int button);

    // Hands every event due at `now` to the input system.
    void Feed(double now);
    void BeginFrame(double unscaledDeltaTime) override;

    [[nodiscard]] bool Finished() const { return next_ >= events_.size(); }
    [[nodiscard]] size_t Remaining() const { return events_.size() - next_; }

  private:
    enum class Kind { Press, Move, Release, Cancel, MouseDown, MouseMove, MouseUp };
    struct Scripted {
        double time;
        Kind kind;
        int id;
        Vector2 position;
    };
    InputScript& Add(Scripted event);

    InputSystem* input_;
    std::vector<Scripted> events_;  // sorted by time, stable
    size_t next_ = 0;
};

}  // namespace engine
