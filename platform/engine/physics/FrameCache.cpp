#include "engine/physics/FrameCache.h"

namespace engine {

const TransformFrame& FrameCache::Get(const Transform* t) {
    if (!t) return world_;
    auto bits = reinterpret_cast<uintptr_t>(t);
    size_t index = static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 58) % kSize;
    if (entries_[index].transform == t && entries_[index].pass == pass_) return entries_[index].frame;
    // The parent's lookup may take the same entry: compute first, then store.
    TransformFrame frame = Get(t->parent()).Child(*t);
    Entry& e = entries_[index];
    e.transform = t;
    e.pass = pass_;
    e.frame = frame;
    return e.frame;
}

}  // namespace engine
