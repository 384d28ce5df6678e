#pragma once
// Tests: keeps every share request (and whether its picture existed when it was shared).
#include <vector>

#include "sdk/device/ShareService.h"

namespace sdk {

struct RecordedShare {
    ShareRequest request;
    bool pictureExisted = false;
};

class RecordingShareService : public ShareService {
  public:
    [[nodiscard]] ShareResult Share(const ShareRequest& request) override;

    [[nodiscard]] const std::vector<RecordedShare>& Requests() const { return requests_; }
    [[nodiscard]] int Count() const { return static_cast<int>(requests_.size()); }

  private:
    std::vector<RecordedShare> requests_;
};

}  // namespace sdk
