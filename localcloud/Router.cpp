#include "localcloud/Router.h"

#include <exception>
#include <utility>

#include "localcloud/JsonReply.h"

namespace localcloud {

Router::Router(FaultInjector& faults, RequestTally& tally, ApiKeyCheck keyCheck, RequestLog log)
    : faults_(faults), tally_(tally), keyCheck_(std::move(keyCheck)) {
    // Answers that httplib produces itself (no route, bad request line, body too large) and error
    // answers a handler left without a body get a JSON error body like every other error.
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            JsonReply::Error(res, res.status, res.status == 404 ? "not found" : "request refused");
        }
    });
    server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        JsonReply::Error(res, 500, "internal error");
    });
    if (log) {
        server_.SetRefusalLog([log](int status, const std::string& reason) {
            log("refused " + std::to_string(status) + " " + reason);
        });
        server_.set_logger([log = std::move(log)](const httplib::Request& req, const httplib::Response& res) {
            // The path is decoded; control characters in it must not break the log into lines.
            std::string path = req.path;
            for (char& c : path) {
                c = (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
            }
            log(req.method + " " + path + " " + std::to_string(res.status));
        });
    }
}

void Router::Get(const std::string& pattern, Access access, TargetOf target, Handler handler) {
    server_.Get(pattern, Wrap(access, std::move(target), std::move(handler)));
}

void Router::Post(const std::string& pattern, Access access, TargetOf target, Handler handler) {
    server_.Post(pattern, Wrap(access, std::move(target), std::move(handler)));
}

httplib::Server::Handler Router::Wrap(Access access, TargetOf target, Handler handler) {
    return [this, access, target = std::move(target), handler = std::move(handler)](const httplib::Request& req,
                                                                                    httplib::Response& res) {
        const std::string name = target(req);
        tally_.Record(name);
        faults_.WaitDelay(name);
        if (const std::optional<Fault> fault = faults_.TakeFault(name)) {
            ApplyFault(*fault, res);
            return;
        }
        if (access == Access::ApiKey && !keyCheck_.Accepts(req)) {
            JsonReply::Error(res, 401, "missing or wrong API key");
            return;
        }
        handler(req, res);
    };
}

void Router::ApplyFault(const Fault& fault, httplib::Response& res) {
    switch (fault.kind) {
        case Fault::Kind::Status:
            JsonReply::Error(res, fault.status, "injected failure");
            break;
        case Fault::Kind::DropConnection:
            // Promise a body and deliver none: the status line and headers go out, then the
            // provider fails and the server closes the connection mid-answer.
            res.status = 200;
            res.set_content_provider(
                64, "application/json",
                [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        case Fault::Kind::Garbage:
            res.status = 200;
            res.set_content("<html><body>502 upstream garbage", "text/html");
            break;
    }
}

}  // namespace localcloud
