#pragma once
// Counts the requests the server received, per target (see FaultInjector), whatever their answer.
// Lets a test see how often a client asked. Thread-safe.
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace localcloud {

class RequestTally {
public:
    void Record(std::string_view target);
    [[nodiscard]] int Count(std::string_view target) const;
    [[nodiscard]] int Total() const;
    void Reset();

private:
    mutable std::mutex mutex_;
    std::map<std::string, int, std::less<>> counts_;
    int total_ = 0;
};

}  // namespace localcloud
