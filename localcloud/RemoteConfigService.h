#pragma once
// The remote-configuration service, under kApiPrefix:
//   POST /config/NAME/dynamic  key + JSON body {"u": device id, "p": {}}  ->
//        {"data": content, "hash": ContentHash, "meta": {"uid", "mod", "variants": [], "seg": []}}
//   GET  /env/catalog          key (+ the same body, checked when present) ->
//        {"catalog": [{"n": NAME, "h": hash}, ...]}  (sorted by name)
// Errors: 401 missing/wrong key, 400 bad content type, body or name, 404 unknown configuration,
// 500 a configuration file that is not valid JSON. All error bodies are JSON.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "localcloud/CloudService.h"
#include "localcloud/ConfigStore.h"

namespace localcloud {

class RemoteConfigService : public CloudService {
public:
    static constexpr const char* kApiPrefix = "/api/v1";

    explicit RemoteConfigService(std::filesystem::path contentDir) : store_(std::move(contentDir)) {}

    void Register(Router& router) override;

private:
    void AnswerConfig(const httplib::Request& req, httplib::Response& res) const;
    void AnswerCatalog(const httplib::Request& req, httplib::Response& res) const;
    // Checks the content type and the body; answers 400 and returns false when either is wrong.
    [[nodiscard]] static bool AcceptsBody(const httplib::Request& req, httplib::Response& res);

    ConfigStore store_;
    // The last catalogue answer and the documents it lists.
    mutable std::mutex catalogMutex_;
    mutable std::vector<std::shared_ptr<const ConfigDocument>> catalogOf_;
    mutable std::string catalogBody_;
};

}  // namespace localcloud
