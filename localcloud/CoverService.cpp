/*
 * Serves image files from one directory over a public route. Register() ties the route to Answer()
 * and gives the router a function that names each request's fault target; both take the file name
 * from the route's match through FileName(). Answer() checks the name, then the type, then the
 * file, and reads the whole file into memory before it replies.
 */
#include "localcloud/CoverService.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "localcloud/JsonReply.h"
#include "localcloud/Router.h"
#include "localcloud/SafeName.h"

namespace localcloud {
namespace {

constexpr std::uintmax_t kMaxCoverBytes = 32u << 20;

std::string FileName(const httplib::Request& req) {
    // matches[0] is the whole path, matches[1] the group from the route's pattern.
    return req.matches.size() > 1 ? req.matches[1].str() : std::string();
}

// The content type of a cover by its extension (any case); empty for types not served.
std::string ImageType(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (ext == ".png") {
        return "image/png";
    }
    if (ext == ".jpg" || ext == ".jpeg") {
        return "image/jpeg";
    }
    return {};
}

}  // namespace

void CoverService::Register(Router& router) {
    router.Get(
        std::string(kPrefix) + "([^/]*)", Router::Access::Public,
        [](const httplib::Request& req) { return FaultInjector::CoverTarget(FileName(req)); },
        [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
}

void CoverService::Answer(const httplib::Request& req, httplib::Response& res) const {
    const std::string name = FileName(req);
    if (!SafeName::IsValid(name)) {
        JsonReply::Error(res, 400, "invalid cover name");
        return;
    }
    const std::filesystem::path file = coversDir_ / name;
    const std::string type = ImageType(file);
    // With ec given, these file system calls report failure through it and do not throw; a missing
    // file counts as not regular.
    std::error_code ec;
    if (type.empty() || !std::filesystem::is_regular_file(file, ec)) {
        JsonReply::Error(res, 404, "unknown cover");
        return;
    }
    // The size is looked at before reading, so a file above 33554432 bytes (32 << 20) is refused
    // unread.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || size > kMaxCoverBytes || !in.is_open()) {
        JsonReply::Error(res, 500, "cover is unreadable");
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        JsonReply::Error(res, 500, "cover is unreadable");
        return;
    }
    res.status = 200;
    res.set_content(bytes, type);
}

}  // namespace localcloud
