#pragma once
// The configurations of the content directory: NAME.json holds the content of configuration NAME.
// Files are read on every call, so an edited file is served (with its new hash) at once.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "localcloud/ConfigDocument.h"

namespace localcloud {

class ConfigStore {
public:
    enum class Status { Ok, NotFound, Unreadable };

    struct LoadResult {
        Status status = Status::NotFound;
        ConfigDocument document;
        std::string error;  // why an Unreadable file could not be used
    };

    // Files larger than this are refused as Unreadable.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    explicit ConfigStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // NotFound also for names that SafeName refuses.
    [[nodiscard]] LoadResult Load(std::string_view name) const;
    // Every readable configuration, sorted by name; files that are not valid JSON are left out.
    [[nodiscard]] std::vector<ConfigDocument> LoadAll() const;

private:
    std::filesystem::path directory_;
};

}  // namespace localcloud
