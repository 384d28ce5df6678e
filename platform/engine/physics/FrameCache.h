#pragma once
// Frames of parent transforms, computed once per pass: every bar under one container then costs
// one lookup instead of a walk up the parent chain. Valid while transforms do not move, i.e.
// for the duration of one box refresh.
#include <array>
#include <cstdint>

#include "engine/physics/TransformFrame.h"

namespace engine {

class FrameCache {
public:
    // Forgets every frame: the next lookups see the transforms as they are now.
    void NewPass() { ++pass_; }
    // The frame of `t` (null: the world). The reference lasts until the next lookup.
    [[nodiscard]] const TransformFrame& Get(const Transform* t);

private:
    struct Entry {
        const Transform* transform = nullptr;
        uint64_t pass = 0;
        TransformFrame frame;
    };
    static constexpr size_t kSize = 64;  // direct-mapped; parents are few

    std::array<Entry, kSize> entries_{};
    uint64_t pass_ = 1;
    TransformFrame world_;
};

}  // namespace engine
