#pragma once
// An object template: a builder that creates a ready-made object (with children and
// components) under a parent. Instantiating is calling it.
#include <functional>

#include "engine/core/SceneObject.h"

namespace engine {

using ObjectTemplate = std::function<SceneObject&(Transform* parent)>;

}  // namespace engine
