#pragma once
// The configurations of the content directory: NAME.json holds the content of configuration NAME.
// A file is parsed once and kept while its identity, size and times stay the same, so an edited
// file is served (with its new hash) at once and an unchanged one costs a stat. A file changed
// within the last moments is read again on every call: a second edit in the same timestamp tick
// with the same size could not be told apart otherwise. Thread-safe.
#include <cstdint>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
        std::shared_ptr<const ConfigDocument> document;  // set when Ok
        std::string error;                               // why an Unreadable file could not be used
    };

    // Files larger than this are refused as Unreadable.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    explicit ConfigStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // NotFound also for names that SafeName refuses.
    [[nodiscard]] LoadResult Load(std::string_view name) const;
    // Every readable configuration, sorted by name; files that are not valid JSON are left out.
    [[nodiscard]] std::vector<std::shared_ptr<const ConfigDocument>> LoadAll() const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        [[nodiscard]] bool operator==(const Stamp& other) const;
    };
    struct Cached {
        Stamp stamp;
        LoadResult result;
    };
    struct Listed {
        std::string name;
        Stamp stamp;
        [[nodiscard]] bool operator==(const Listed& other) const = default;
    };

    [[nodiscard]] static Stamp StampOf(const struct stat& info);
    // The configuration files of the directory with their stamps, sorted by name.
    [[nodiscard]] std::vector<Listed> List() const;
    // `kept`: the result is (now) in the cache.
    [[nodiscard]] LoadResult LoadStamped(std::string_view name, const Stamp& stamp, bool& kept) const;
    [[nodiscard]] LoadResult Read(std::string_view name, const std::filesystem::path& file, const Stamp& stamp) const;

    std::filesystem::path directory_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, Cached, std::less<>> cache_;
    // The last LoadAll(): what it listed and returned, and whether every file was settled.
    mutable std::vector<Listed> lastListing_;
    mutable std::vector<std::shared_ptr<const ConfigDocument>> lastAll_;
    mutable bool lastAllKept_ = false;
};

}  // namespace localcloud
