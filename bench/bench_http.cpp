// HTTP client costs over loopback against an in-process server: one request at a time (the
// client's own overhead plus a round trip, binary or compressed text), a burst of 50 in
// parallel, the size of the answer, and redacting a URL for the log.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/http/HttpClient.h"
#include "net/http/RedactedUrl.h"

namespace {

class BenchServer {
  public:
    BenchServer() {
        server_.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pong", "application/octet-stream");
        });
        // Text answers go out gzipped (the client accepts any encoding curl can unpack).
        server_.Get("/ping-text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pong", "text/plain");
        });
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'),
                            "application/octet-stream");
        });
        server_.set_tcp_nodelay(true);  // else small answers wait out the client's delayed ACKs
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BenchServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

BenchServer& Server() {
    static BenchServer server;
    return server;
}

// Sends `count` requests at once and polls until all are answered.
void RunBatch(net::HttpClient& client, const std::string& url, int count, benchmark::State& state) {
    int answered = 0;
    for (int i = 0; i < count; ++i)
        client.Send(net::HttpRequest::Get(url),
                    [&answered](net::HttpResponse r) { answered += r.Ok(); });
    while (client.Pending() > 0) {
        client.Wait(std::chrono::milliseconds(5));
        client.Poll();
    }
    if (answered != count) state.SkipWithError("a request failed");
}

// Arg 0: a binary answer; 1: the same as text, compressed on the way.
void BM_HttpSequential(benchmark::State& state) {
    net::HttpClient client;
    const std::string url = Server().Url(state.range(0) ? "/ping-text" : "/ping");
    for (auto _ : state) RunBatch(client, url, 1, state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HttpSequential)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HttpBurst(benchmark::State& state) {
    net::HttpClient client;
    const std::string url = Server().Url("/ping");
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) RunBatch(client, url, count, state);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HttpBurst)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_HttpAnswerSize(benchmark::State& state) {
    net::HttpClient client;
    const std::string url = Server().Url("/bytes/" + std::to_string(state.range(0)));
    for (auto _ : state) RunBatch(client, url, 1, state);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HttpAnswerSize)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMicrosecond);

void BM_RedactedUrl(benchmark::State& state) {
    const std::string url =
        "https://user:pw@api.example.com:8443/v1/songs/42/cover.png?key=abcdef&sig=123#x";
    for (auto _ : state) benchmark::DoNotOptimize(net::RedactedUrl(url));
}
BENCHMARK(BM_RedactedUrl);

}  // namespace

BENCHMARK_MAIN();
