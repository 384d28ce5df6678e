/*
 * Ties the HTTP server, the router and the services into one object with a single start and stop.
 * Services register their routes on the router while the object is being set up; Start then checks
 * the options, binds the port and launches the server loop. The started flag closes registration
 * for good, while the running flag follows the server's current state.
 */
#include "localcloud/CloudServer.h"

#include <system_error>

#include "localcloud/CoverService.h"
#include "localcloud/RemoteConfigService.h"
#include "localcloud/Router.h"

namespace localcloud {

// The router is built from the options, faults and tally, so those members must stay declared
// before it.
CloudServer::CloudServer(CloudServerOptions options)
    : options_(std::move(options)),
      router_(std::make_unique<Router>(faults_, tally_, ApiKeyCheck(options_.apiKey), options_.requestLog)) {
    AddService(std::make_unique<RemoteConfigService>(options_.contentDir));
    AddService(std::make_unique<CoverService>(options_.contentDir / "covers"));
}

CloudServer::~CloudServer() { Stop(); }

void CloudServer::AddService(std::unique_ptr<CloudService> service) {
    // A late or null service is dropped without any report.
    if (started_ || !service) {
        return;
    }
    service->Register(*router_);
    services_.push_back(std::move(service));
}

CloudServer::StartResult CloudServer::Start() {
    StartResult result;
    if (started_) {
        result.error = "server was already started";
        return result;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(options_.contentDir, ec)) {
        result.error = "content directory not found: " + options_.contentDir.string();
        return result;
    }
    if (options_.apiKey.empty()) {
        result.error = "an API key is required";
        return result;
    }
    if (options_.port < 0 || options_.port > 65535) {
        result.error = "port out of range";
        return result;
    }
    HttpServer& server = router_->Server();
    server.SetLimits(options_.limits);
    // The port Bind returns, not the requested one, is what gets stored and reported.
    const int port = server.Bind(options_.bindAddress, options_.port);
    if (port <= 0) {
        result.error = "cannot listen on " + options_.bindAddress + ":" + std::to_string(options_.port);
        return result;
    }
    // Set only after binding, so a bad option or a busy port can be followed by another Start; a
    // failure of the loop below cannot.
    started_ = true;
    if (!server.Start()) {
        result.error = "server loop did not start";
        return result;
    }
    running_ = true;
    port_ = port;
    result.ok = true;
    result.port = port;
    return result;
}

void CloudServer::Stop() {
    // Interrupting first ends delayed answers, which would otherwise hold up the server's stop.
    faults_.Interrupt();
    router_->Server().Stop();
    running_ = false;
}

std::string CloudServer::BaseUrl() const {
    std::string host = options_.bindAddress;
    if (host.empty() || host == "0.0.0.0" || host == "::") {
        host = "127.0.0.1";
    } else if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    return "http://" + host + ":" + std::to_string(port_);
}

std::string CloudServer::ApiBaseUrl() const { return BaseUrl() + RemoteConfigService::kApiPrefix; }

std::string CloudServer::CoversUrl() const { return BaseUrl() + CoverService::kPrefix; }

}  // namespace localcloud
