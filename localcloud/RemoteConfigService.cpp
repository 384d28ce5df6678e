/*
 * Serves configuration documents from a ConfigStore over two routes, one answering a single
 * document by name and one listing names and hashes. Register ties both to handlers that capture
 * this object, so it must outlive their use by the router. Each handler answers and returns at the
 * first check that fails, so the store is consulted only for requests that passed the checks
 * before it. The catalogue text is kept between requests under a mutex, while a single document is
 * serialised anew for each request.
 */
#include "localcloud/RemoteConfigService.h"

#include <string>

#include "localcloud/ConfigRequestBody.h"
#include "localcloud/JsonReply.h"
#include "localcloud/Router.h"
#include "localcloud/SafeName.h"

namespace localcloud {
namespace {

// "application/json", any case, optionally followed by parameters such as "; charset=utf-8".
bool IsJsonContentType(const std::string& value) {
    // Without a semicolon, find gives npos and the whole value is kept. "Application/JSON ;
    // charset=utf-8" loses its parameters here, then the trailing blank, then its capitals.
    std::string type = value.substr(0, value.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) {
        type.pop_back();
    }
    for (char& c : type) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return type == "application/json";
}

std::string ConfigName(const httplib::Request& req) {
    return req.matches.size() > 1 ? req.matches[1].str() : std::string();
}

}  // namespace

void RemoteConfigService::Register(Router& router) {
    const std::string prefix = kApiPrefix;
    // The pattern also matches an empty name, which leaves the verdict to the name check in
    // AnswerConfig.
    router.Post(prefix + "/config/([^/]*)/dynamic", Router::Access::ApiKey, ConfigName,
                [this](const httplib::Request& req, httplib::Response& res) { AnswerConfig(req, res); });
    router.Get(
        prefix + "/env/catalog", Router::Access::ApiKey,
        [](const httplib::Request&) { return FaultInjector::CatalogTarget(); },
        [this](const httplib::Request& req, httplib::Response& res) { AnswerCatalog(req, res); });
}

bool RemoteConfigService::AcceptsBody(const httplib::Request& req, httplib::Response& res) {
    if (!IsJsonContentType(req.get_header_value("Content-Type"))) {
        JsonReply::Error(res, 400, "Content-Type must be application/json");
        return false;
    }
    // Parsed only to validate it; the contents do not shape a successful answer.
    const ConfigRequestBody::ParseResult body = ConfigRequestBody::Parse(req.body);
    if (!body.body) {
        JsonReply::Error(res, 400, body.error);
        return false;
    }
    return true;
}

void RemoteConfigService::AnswerConfig(const httplib::Request& req, httplib::Response& res) const {
    const std::string name = ConfigName(req);
    if (!SafeName::IsValid(name)) {
        JsonReply::Error(res, 400, "invalid configuration name");
        return;
    }
    if (!AcceptsBody(req, res)) {
        return;
    }
    const ConfigStore::LoadResult loaded = store_.Load(name);
    switch (loaded.status) {
        case ConfigStore::Status::NotFound:
            JsonReply::Error(res, 404, "unknown configuration");
            return;
        case ConfigStore::Status::Unreadable:
            JsonReply::Error(res, 500, "configuration file is unusable: " + loaded.error);
            return;
        case ConfigStore::Status::Ok:
            break;
    }
    const ConfigDocument& doc = *loaded.document;
    JsonReply::Send(res, 200,
                    nlohmann::json{{"data", doc.data},
                                   {"hash", doc.hash},
                                   {"meta",
                                    {{"uid", doc.uid},
                                     {"mod", doc.modified},
                                     {"variants", nlohmann::json::array()},
                                     {"seg", nlohmann::json::array()}}}});
}

void RemoteConfigService::AnswerCatalog(const httplib::Request& req, httplib::Response& res) const {
    // The app sends its usual body with the catalogue request too; when one comes, it is checked.
    if (!req.body.empty() && !AcceptsBody(req, res)) {
        return;
    }
    std::vector<std::shared_ptr<const ConfigDocument>> documents = store_.LoadAll();
    // Taken after LoadAll, so loading does not happen under this lock. It is held through
    // set_content, which copies a body that another request could be rebuilding.
    std::lock_guard<std::mutex> lock(catalogMutex_);
    // The same documents as last time (the store hands out the ones it keeps): the same answer.
    if (documents != catalogOf_ || catalogBody_.empty()) {
        // Also reached on the first call with no documents: both lists are then empty and equal,
        // but no body exists yet, and the answer becomes {"catalog":[]}.
        nlohmann::json entries = nlohmann::json::array();
        for (const std::shared_ptr<const ConfigDocument>& doc : documents) {
            entries.push_back({{"n", doc->name}, {"h", doc->hash}});
        }
        catalogBody_ = nlohmann::json{{"catalog", std::move(entries)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The comparison above is by pointer, not content. Keeping these pointers keeps the old
        // documents alive, so a new document cannot reuse an address and pass for an old one.
        catalogOf_ = std::move(documents);
    }
    res.status = 200;
    res.set_content(catalogBody_, "application/json");
}

}  // namespace localcloud
