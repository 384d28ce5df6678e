#pragma once
// The public storage folder of the song covers: GET /covers/FILE answers the bytes of
// covers/FILE in the content directory, for .png (image/png) and .jpg/.jpeg (image/jpeg) files.
// No key is needed. A name SafeName refuses gives 400; a missing file or another type gives 404.
#include <filesystem>

#include <httplib.h>

#include "localcloud/CloudService.h"

namespace localcloud {

class CoverService : public CloudService {
public:
    static constexpr const char* kPrefix = "/covers/";

    explicit CoverService(std::filesystem::path coversDir) : coversDir_(std::move(coversDir)) {}

    void Register(Router& router) override;

private:
    void Answer(const httplib::Request& req, httplib::Response& res) const;

    std::filesystem::path coversDir_;
};

}  // namespace localcloud
