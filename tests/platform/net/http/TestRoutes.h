#pragma once
// The routes the HTTP tests talk to, on a LoopbackServer:
//   GET  /text               "hello, piano" as text/plain, with an X-Reply header
//   GET  /image              bytes including NULs as image/png
//   GET  /missing            404 with a body
//   GET  /slow               answers once the gate opens
//   GET  /drop               declares 1000 bytes, sends 100 and closes the connection
//   GET  /bytes/<n>          n bytes with a Content-Length; /chunked/<n> the same without one
//   GET  /redirect/<n>       n redirects, then "arrived"
//   GET  /to-file, /to-ftp   redirects to a file: and an ftp: URL
//   GET  /json-good, /json-bad
//   GET  /number?n=<k>       "<k>"
//   POST|PUT|PATCH|DELETE /echo   400 without X-Api-Key; else "<method>|<key>|<content
//   type>|<body>"
#include <string>

#include "platform/net/http/LoopbackServer.h"

namespace http_test {

inline constexpr const char kImageBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\xff";
inline const std::string kImage(kImageBytes, sizeof(kImageBytes) - 1);

inline void AddTestRoutes(LoopbackServer& server) {
    httplib::Server& s = server.Routes();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Reply", "yes");
        res.set_content("hello, piano", "text/plain");
    });
    s.Get("/image", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kImage, "image/png");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such lesson", "text/plain");
    });
    s.Get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        server.WaitForGate(std::chrono::seconds(10));
        res.set_content("late", "text/plain");
    });
    s.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "text/plain",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false;  // closes the connection with 900 bytes owed
                                     sink.write(std::string(100, 'x').data(), 100);
                                     return true;
                                 });
    });
    s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const size_t total = std::stoul(req.matches[1]);
        res.set_chunked_content_provider(
            "application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                std::string chunk(std::min<size_t>(4096, total - offset), 'c');
                return sink.write(chunk.data(), chunk.size());
            });
    });
    s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left == 0)
            res.set_content("arrived", "text/plain");
        else
            res.set_redirect("/redirect/" + std::to_string(left - 1));
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("ftp://127.0.0.1/x");
    });
    s.Get("/json-good", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"lesson": 3})", "application/json");
    });
    s.Get("/json-bad", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"lesson": )", "application/json");
    });
    s.Get("/number", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("n"), "text/plain");
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("X-Api-Key")) {
            res.status = 400;
            return;
        }
        res.set_content(req.method + "|" + req.get_header_value("X-Api-Key") + "|" +
                            req.get_header_value("Content-Type") + "|" + req.body,
                        "text/plain");
    };
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Patch("/echo", echo);
    s.Delete("/echo", echo);
}

}  // namespace http_test
