#pragma once
// The start of every simple page: a loading panel left up by the page before goes (the page is
// all there once built), and a screen canvas "Canvas" with the page background.
#include "engine/core/SceneObject.h"

namespace scenes {

engine::SceneObject& PageCanvas();

}  // namespace scenes
