#pragma once
// A picture of the current frame from the scene's main camera, written as a PNG file.
#include <filesystem>
#include <iosfwd>

#include "engine/core/Runtime.h"

[[nodiscard]] bool WriteScreenshot(engine::Runtime& rt, const std::filesystem::path& path, std::ostream& err,
                                   int width = 1280, int height = 720);
