#pragma once
// Tests: keeps every address it is asked to open, opening nothing.
#include <string>
#include <vector>

#include "sdk/device/UrlOpener.h"

namespace sdk {

class RecordingUrlOpener : public UrlOpener {
  public:
    [[nodiscard]] UrlOpenResult Open(std::string_view url) override {
        requests_.emplace_back(url);
        return {true, {}};
    }

    [[nodiscard]] const std::vector<std::string>& Requests() const { return requests_; }
    [[nodiscard]] int Count() const { return static_cast<int>(requests_.size()); }
    // The last address asked for; empty when none.
    [[nodiscard]] std::string Last() const {
        return requests_.empty() ? std::string() : requests_.back();
    }
    void Clear() { requests_.clear(); }

  private:
    std::vector<std::string> requests_;
};

}  // namespace sdk
