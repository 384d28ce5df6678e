#include "localcloud/HttpServer.h"

#include <charconv>
#include <string>

#include "localcloud/AnswerCompressor.h"

namespace localcloud {
namespace {

// Stands in for Accept-Encoding when the client takes brotli, so that httplib does not compress
// the answer itself. No header from the wire can have this name (it holds a colon).
constexpr const char* kTakesBrotli = ":takes-brotli";

// Methods for which httplib reads the body itself.
bool HttplibReadsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

}  // namespace

HttpServer::HttpServer()
    : front_([this](HttpConnection& connection) { Answer(connection); },
             [this](int status, const std::string& reason) {
                 if (refusalLog_) {
                     refusalLog_(status, reason);
                 }
             }) {
    SetLimits(HttpLimits{});
    set_post_routing_handler(CompressAnswer);
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start() {
    if (!front_.Start()) {
        return false;
    }
    // httplib writes content providers only while its server socket is set (it takes an unset one
    // for a server shutting down); the front's listener stands in for it.
    svr_sock_ = front_.Listener();
    return true;
}

void HttpServer::Stop() {
    svr_sock_ = INVALID_SOCKET;
    front_.Stop();
}

void HttpServer::SetLimits(const HttpLimits& limits) {
    front_.SetLimits(limits);
    set_payload_max_length(limits.maxBodyBytes);
    set_keep_alive_max_count(limits.maxRequestsPerConnection);
}

void HttpServer::Answer(HttpConnection& connection) {
    const HttpLimits& limits = front_.Limits();
    BufferedSocketStream stream(connection.fd, std::string_view(connection.received).substr(0, connection.requestLength),
                                limits.writeTimeout);
    ++connection.answered;
    const bool last = connection.answered >= limits.maxRequestsPerConnection || front_.Stopping();
    bool closeAfter = false;
    const bool ok = process_request(stream, last, closeAfter,
                                    [&](httplib::Request& req) { PrepareRequest(stream, req, closeAfter); });
    connection.received.erase(0, connection.requestLength);
    connection.close = !ok || closeAfter || last;
}

void HttpServer::PrepareRequest(BufferedSocketStream& stream, httplib::Request& req, bool& closeAfter) const {
    // The front has the whole body already and answered any "Expect: 100-continue" itself.
    req.headers.erase("Expect");
    // httplib would pick brotli for any mention of "br"; it is left only gzip to choose.
    const std::string accepted = req.get_header_value("Accept-Encoding");
    req.headers.erase("Accept-Encoding");
    if (AnswerCompressor::AcceptsBrotli(accepted)) {
        req.headers.emplace(kTakesBrotli, "1");
    } else if (accepted.find("gzip") != std::string::npos) {
        req.headers.emplace("Accept-Encoding", "gzip");
    }
    ReadBodyOfBodilessMethod(stream, req, closeAfter);
}

void HttpServer::ReadBodyOfBodilessMethod(BufferedSocketStream& stream, httplib::Request& req,
                                          bool& closeAfter) const {
    if (HttplibReadsBody(req.method)) {
        return;
    }
    if (!req.has_header("Content-Length")) {
        return;
    }
    const std::string text = req.get_header_value("Content-Length");
    size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || length > payload_max_length_) {
        closeAfter = true;
        return;
    }
    if (length > 0 && !stream.ReadExactly(length, req.body)) {
        closeAfter = true;
    }
}

void HttpServer::CompressAnswer(const httplib::Request& req, httplib::Response& res) {
    if (!req.has_header(kTakesBrotli) || res.body.empty() || res.has_header("Content-Encoding") ||
        !AnswerCompressor::IsCompressible(res.get_header_value("Content-Type"))) {
        return;
    }
    if (std::optional<std::string> compressed = AnswerCompressor::Brotli(res.body)) {
        // httplib has set the length of the plain body by the time this runs.
        res.body = std::move(*compressed);
        res.headers.erase("Content-Length");
        res.set_header("Content-Length", std::to_string(res.body.size()));
        res.set_header("Content-Encoding", "br");
        res.set_header("Vary", "Accept-Encoding");
    }
}

}  // namespace localcloud
