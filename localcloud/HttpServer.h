#pragma once
// httplib's routing and answer writing behind HttpFront, which accepts, reads and bounds every
// request before it gets here (see HttpFront and HttpLimits). What else differs from httplib's
// own server:
// - a body sent with GET (or another method httplib reads no body for) is read into req.body
//   instead of being taken for the next request;
// - text answers to clients that accept brotli are compressed at AnswerCompressor::kQuality
//   (httplib's own brotli runs at the highest quality); other clients get httplib's gzip.
#include <functional>
#include <string>

#include <httplib.h>

#include "localcloud/BufferedSocketStream.h"
#include "localcloud/HttpConnection.h"
#include "localcloud/HttpFront.h"
#include "localcloud/HttpLimits.h"

namespace localcloud {

class HttpServer : public httplib::Server {
public:
    using RefusalLog = HttpFront::RefusalLog;

    HttpServer();
    ~HttpServer() override;

    // Both only before Bind().
    void SetLimits(const HttpLimits& limits);
    void SetRefusalLog(RefusalLog log) { refusalLog_ = std::move(log); }

    // Listens on host:port (0 picks a free port) with the system's backlog; the port, or -1.
    [[nodiscard]] int Bind(const std::string& host, int port) { return front_.Bind(host, port); }
    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] bool Running() const { return front_.Running(); }

private:
    void Answer(HttpConnection& connection);
    void PrepareRequest(BufferedSocketStream& stream, httplib::Request& req, bool& closeAfter) const;
    void ReadBodyOfBodilessMethod(BufferedSocketStream& stream, httplib::Request& req, bool& closeAfter) const;
    static void CompressAnswer(const httplib::Request& req, httplib::Response& res);

    RefusalLog refusalLog_;
    HttpFront front_;
};

}  // namespace localcloud
