#include "localcloud/ConfigStore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "localcloud/ContentHash.h"
#include "localcloud/SafeName.h"
#include "net/JsonNode.h"

namespace localcloud {
namespace {

constexpr std::string_view kExtension = ".json";
constexpr std::string_view kReadFailed = "read failed";
// A file whose modification time is this close to the time it was read may still be written
// within the same timestamp tick; it is not kept.
constexpr std::chrono::seconds kSettleTime{2};

int32_t ClampToInt32(long long value) {
    return static_cast<int32_t>(std::clamp<long long>(value, 0, std::numeric_limits<int32_t>::max()));
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether the file's content had not been written for kSettleTime when it was read at `readAt`.
// Only a write in the same timestamp tick as the read can go unseen, and a write sets the
// modification time to now; a change of the other times alone (a backdated modification time)
// leaves the content as read.
bool Settled(const timespec& modified, std::chrono::system_clock::time_point readAt) {
    const auto written = std::chrono::seconds(modified.tv_sec) + std::chrono::seconds(1);  // nanoseconds rounded up
    return std::chrono::system_clock::time_point(written) + kSettleTime <= readAt;
}

}  // namespace

bool ConfigStore::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

ConfigStore::LoadResult ConfigStore::Load(std::string_view name) const {
    if (!SafeName::IsValid(name)) {
        return {};
    }
    const std::filesystem::path file = directory_ / (std::string(name) + std::string(kExtension));
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto it = cache_.find(name); it != cache_.end()) {
            cache_.erase(it);
        }
        return {};
    }
    bool kept = false;
    return LoadStamped(name, StampOf(info), kept);
}

ConfigStore::Stamp ConfigStore::StampOf(const struct stat& info) {
    return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

ConfigStore::LoadResult ConfigStore::LoadStamped(std::string_view name, const Stamp& stamp, bool& kept) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto it = cache_.find(name); it != cache_.end() && it->second.stamp == stamp) {
            kept = true;
            return it->second.result;
        }
    }
    const auto readAt = std::chrono::system_clock::now();
    LoadResult result = Read(name, directory_ / (std::string(name) + std::string(kExtension)), stamp);
    // A failed read may be passing (and is tried again); a file still being written is not kept.
    kept = result.error != kReadFailed && Settled(stamp.modified, readAt);
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept) {
        cache_.insert_or_assign(std::string(name), Cached{stamp, result});
    } else if (const auto it = cache_.find(name); it != cache_.end()) {
        cache_.erase(it);
    }
    return result;
}

ConfigStore::LoadResult ConfigStore::Read(std::string_view name, const std::filesystem::path& file,
                                          const Stamp& stamp) const {
    LoadResult result;
    result.status = Status::Unreadable;
    if (static_cast<std::uintmax_t>(stamp.size) > kMaxFileBytes) {
        result.error = "file too large";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        result.error = kReadFailed;
        return result;
    }
    net::JsonNode::ParseResult parsed = net::JsonNode::Parse(text);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    auto document = std::make_shared<ConfigDocument>();
    document->name = std::string(name);
    document->data = parsed.node.Raw();
    document->hash = ContentHash::Of(document->data);
    document->uid = static_cast<int32_t>(ContentHash::Fnv1a64(name) & 0x7FFFFFFF);
    document->modified = ClampToInt32(stamp.modified.tv_sec);
    result.status = Status::Ok;
    result.document = std::move(document);
    return result;
}

std::vector<ConfigStore::Listed> ConfigStore::List() const {
    std::vector<Listed> listing;
    DIR* dir = ::opendir(directory_.c_str());
    if (dir == nullptr) {
        return listing;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view file = entry->d_name;
        if (file.size() <= kExtension.size() || file.substr(file.size() - kExtension.size()) != kExtension) {
            continue;
        }
        const std::string_view name = file.substr(0, file.size() - kExtension.size());
        struct stat info {};
        if (SafeName::IsValid(name) && ::fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
            listing.push_back(Listed{std::string(name), StampOf(info)});
        }
    }
    ::closedir(dir);
    std::sort(listing.begin(), listing.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return listing;
}

std::vector<std::shared_ptr<const ConfigDocument>> ConfigStore::LoadAll() const {
    const std::vector<Listed> listing = List();
    {
        // Nothing added, removed or touched since the last call, and all of it settled then.
        std::lock_guard<std::mutex> lock(mutex_);
        if (lastAllKept_ && listing == lastListing_) {
            return lastAll_;
        }
    }
    std::vector<std::shared_ptr<const ConfigDocument>> documents;
    bool allKept = true;
    for (const Listed& listed : listing) {
        bool kept = false;
        LoadResult loaded = LoadStamped(listed.name, listed.stamp, kept);
        allKept = allKept && kept;
        if (loaded.status == Status::Ok) {
            documents.push_back(std::move(loaded.document));
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Forget files that are gone.
    for (auto it = cache_.begin(); it != cache_.end();) {
        const auto at = std::lower_bound(listing.begin(), listing.end(), it->first,
                                         [](const Listed& listed, const std::string& name) { return listed.name < name; });
        it = (at != listing.end() && at->name == it->first) ? std::next(it) : cache_.erase(it);
    }
    lastListing_ = listing;
    lastAll_ = documents;
    lastAllKept_ = allKept;
    return documents;
}

}  // namespace localcloud
