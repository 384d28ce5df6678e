#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Every canvas alive in the process, in the order they were made.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

Canvas::Canvas() : runtime_(Runtime::CurrentOrNull()) { Registry().push_back(this); }

Canvas::~Canvas() { std::erase(Registry(), this); }

std::vector<Canvas*> Canvas::All(const Runtime& runtime) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->runtime_ == &runtime && IsLive(*c) && c->gameObject().activeInHierarchy()) out.push_back(c);
    return out;
}

}  // namespace engine
