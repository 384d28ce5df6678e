#pragma once
// Non-blocking HTTP(S) client on libcurl's multi interface, for the main thread.
//
//   net::HttpClient http(settings);
//   http.Send(net::HttpRequest::Get(url), [](net::HttpResponse r) { ... });
//   every frame: http.Poll();   // moves transfers on and runs the callbacks of finished ones
//
// Callbacks run only inside Poll(), on the thread that calls it, never inside Send(); even a
// request refused at once (bad scheme, bad header) is answered by the next Poll(). A callback
// may Send or Cancel further requests; it must not destroy the client.
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/http/HttpRequest.h"
#include "net/http/HttpResponse.h"
#include "net/http/HttpSettings.h"
#include "net/http/HttpTransfer.h"

namespace net {

class HttpClient {
  public:
    explicit HttpClient(HttpSettings settings = {});
    // Aborts whatever is still pending; those callbacks never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; the callback gets the answer in a later Poll(). Ids start at 1.
    HttpRequestId Send(HttpRequest request, HttpCallback callback);
    // Drops a pending request: the transfer is aborted and its callback never runs. False when
    // the id is unknown, already answered, or its callback is running.
    bool Cancel(HttpRequestId id);

    // Drives the transfers without blocking and runs the callbacks of those that finished.
    void Poll();
    // Blocks up to `maxWait` until some transfer has work to do (for loops without frames).
    void Wait(std::chrono::milliseconds maxWait);

    // Requests sent whose callback has not run yet.
    [[nodiscard]] size_t Pending() const;
    [[nodiscard]] const HttpSettings& Settings() const { return settings_; }

  private:
    void CollectFinished();
    void Deliver();
    void LogOutcome(const HttpTransfer& transfer) const;

    HttpSettings settings_;
    CURLM* multi_ = nullptr;
    HttpRequestId nextId_ = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<HttpTransfer>> active_;
    // Answered, callback not run yet. `delivering_` is the batch the current Poll() works through.
    std::deque<std::unique_ptr<HttpTransfer>> ready_;
    std::vector<std::unique_ptr<HttpTransfer>> delivering_;
    bool polling_ = false;
};

}  // namespace net
