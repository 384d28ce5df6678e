#include "localcloud/ConfigStore.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "localcloud/ContentHash.h"
#include "localcloud/SafeName.h"
#include "net/JsonNode.h"

namespace localcloud {
namespace {

constexpr std::string_view kExtension = ".json";

int32_t ClampToInt32(long long value) {
    return static_cast<int32_t>(std::clamp<long long>(value, 0, std::numeric_limits<int32_t>::max()));
}

int32_t ModifiedSeconds(const std::filesystem::path& file) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return 0;
    }
    const auto sinceEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return ClampToInt32(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
}

}  // namespace

ConfigStore::LoadResult ConfigStore::Load(std::string_view name) const {
    LoadResult result;
    if (!SafeName::IsValid(name)) {
        return result;
    }
    const std::filesystem::path file = directory_ / (std::string(name) + std::string(kExtension));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return result;
    }
    result.status = Status::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        result.error = ec ? ec.message() : "file too large";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        result.error = "read failed";
        return result;
    }
    net::JsonNode::ParseResult parsed = net::JsonNode::Parse(text);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    result.status = Status::Ok;
    result.document.name = std::string(name);
    result.document.data = parsed.node.Raw();
    result.document.hash = ContentHash::Of(result.document.data);
    result.document.uid = static_cast<int32_t>(ContentHash::Fnv1a64(name) & 0x7FFFFFFF);
    result.document.modified = ModifiedSeconds(file);
    return result;
}

std::vector<ConfigDocument> ConfigStore::LoadAll() const {
    std::vector<ConfigDocument> documents;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != kExtension) {
            continue;
        }
        LoadResult loaded = Load(path.stem().string());
        if (loaded.status == Status::Ok) {
            documents.push_back(std::move(loaded.document));
        }
    }
    std::sort(documents.begin(), documents.end(),
              [](const ConfigDocument& a, const ConfigDocument& b) { return a.name < b.name; });
    return documents;
}

}  // namespace localcloud
