#pragma once
// Tests: keeps every capture request and writes a small blank PNG in place of the frame, so
// what follows (sharing) has a real file to work on. A set `failWith` makes captures fail.
#include <vector>

#include "sdk/device/ScreenshotService.h"

namespace sdk {

class RecordingScreenshotService : public ScreenshotService {
  public:
    [[nodiscard]] ScreenshotResult Capture(const std::filesystem::path& file) override;

    [[nodiscard]] const std::vector<std::filesystem::path>& Requests() const { return requests_; }
    [[nodiscard]] int Count() const { return static_cast<int>(requests_.size()); }

    std::string failWith;

  private:
    std::vector<std::filesystem::path> requests_;
};

}  // namespace sdk
