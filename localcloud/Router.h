#pragma once
// Owns the HTTP server and puts the steps every service shares in front of each route: the request
// is counted, the fault switches may delay or fail it, routes that need the key check it, and only
// then does the service's handler run. Services add their routes before the server starts.
#include <functional>
#include <string>

#include <httplib.h>

#include "localcloud/ApiKeyCheck.h"
#include "localcloud/FaultInjector.h"
#include "localcloud/HttpServer.h"
#include "localcloud/RequestTally.h"

namespace localcloud {

class Router {
public:
    enum class Access { Public, ApiKey };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Names the request's target for the fault switches and the tally (may read req.matches).
    using TargetOf = std::function<std::string(const httplib::Request&)>;
    // Receives one line per answered request: method, path and status, never headers or bodies.
    using RequestLog = std::function<void(const std::string&)>;

    Router(FaultInjector& faults, RequestTally& tally, ApiKeyCheck keyCheck, RequestLog log);

    void Get(const std::string& pattern, Access access, TargetOf target, Handler handler);
    void Post(const std::string& pattern, Access access, TargetOf target, Handler handler);

    [[nodiscard]] HttpServer& Server() { return server_; }

private:
    [[nodiscard]] httplib::Server::Handler Wrap(Access access, TargetOf target, Handler handler);
    static void ApplyFault(const Fault& fault, httplib::Response& res);

    FaultInjector& faults_;
    RequestTally& tally_;
    ApiKeyCheck keyCheck_;
    HttpServer server_;
};

}  // namespace localcloud
