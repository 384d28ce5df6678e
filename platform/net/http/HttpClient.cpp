#include "net/http/HttpClient.h"

#include <algorithm>
#include <string>
#include <utility>

#include "net/http/CurlGlobal.h"
#include "net/http/RedactedUrl.h"

namespace net {

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    EnsureCurlInitialized();
    multi_ = curl_multi_init();
    if (multi_ && settings_.maxConnectionsPerHost > 0)
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, settings_.maxConnectionsPerHost);
}

HttpClient::~HttpClient() {
    for (auto& [id, transfer] : active_) curl_multi_remove_handle(multi_, transfer->Easy());
    active_.clear();
    ready_.clear();
    delivering_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback callback) {
    const HttpRequestId id = nextId_++;
    auto transfer = std::make_unique<HttpTransfer>(id, std::move(request), std::move(callback));
    if (!multi_) {
        transfer->Refuse("the HTTP client could not start");
        ready_.push_back(std::move(transfer));
        return id;
    }
    if (!transfer->Prepare(settings_)) {
        ready_.push_back(std::move(transfer));
        return id;
    }
    const CURLMcode added = curl_multi_add_handle(multi_, transfer->Easy());
    if (added != CURLM_OK) {
        transfer->Refuse(std::string("could not start the transfer: ") +
                         curl_multi_strerror(added));
        ready_.push_back(std::move(transfer));
        return id;
    }
    active_.emplace(id, std::move(transfer));
    return id;
}

bool HttpClient::Cancel(HttpRequestId id) {
    if (auto it = active_.find(id); it != active_.end()) {
        curl_multi_remove_handle(multi_, it->second->Easy());
        active_.erase(it);
        return true;
    }
    auto matches = [id](const std::unique_ptr<HttpTransfer>& t) { return t && t->Id() == id; };
    if (auto it = std::find_if(ready_.begin(), ready_.end(), matches); it != ready_.end()) {
        ready_.erase(it);
        return true;
    }
    if (auto it = std::find_if(delivering_.begin(), delivering_.end(), matches);
        it != delivering_.end()) {
        it->reset();  // Deliver() skips the empty slot
        return true;
    }
    return false;
}

void HttpClient::Poll() {
    if (polling_) return;  // a callback polling again would run callbacks inside callbacks
    polling_ = true;
    // Should a callback throw, the answers not yet handed out go back to the front of the queue
    // and the client stays usable.
    struct EndOfPoll {
        HttpClient& client;
        ~EndOfPoll() {
            for (auto it = client.delivering_.rbegin(); it != client.delivering_.rend(); ++it)
                if (*it) client.ready_.push_front(std::move(*it));
            client.delivering_.clear();
            client.polling_ = false;
        }
    } endOfPoll{*this};
    if (multi_ && !active_.empty()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        CollectFinished();
    }
    Deliver();
}

void HttpClient::Wait(std::chrono::milliseconds maxWait) {
    if (!multi_ || active_.empty() || !ready_.empty()) return;
    const auto ms = std::clamp<long long>(maxWait.count(), 0, 60'000);
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(ms), nullptr);
}

size_t HttpClient::Pending() const {
    const auto waiting = std::count_if(delivering_.begin(), delivering_.end(),
                                       [](const auto& t) { return t != nullptr; });
    return active_.size() + ready_.size() + static_cast<size_t>(waiting);
}

void HttpClient::CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        HttpTransfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        curl_multi_remove_handle(multi_, easy);
        if (!raw) continue;
        auto it = active_.find(raw->Id());
        if (it == active_.end()) continue;
        it->second->Finish(code);
        ready_.push_back(std::move(it->second));
        active_.erase(it);
    }
}

void HttpClient::Deliver() {
    // Only what was ready when this pass began: requests refused at once inside a callback's
    // Send() wait for the next Poll(), so a callback that retries can't spin here.
    delivering_.assign(std::make_move_iterator(ready_.begin()),
                       std::make_move_iterator(ready_.end()));
    ready_.clear();
    for (size_t i = 0; i < delivering_.size(); ++i) {
        std::unique_ptr<HttpTransfer> transfer = std::move(delivering_[i]);
        if (!transfer) continue;  // cancelled by an earlier callback
        LogOutcome(*transfer);
        HttpCallback callback = transfer->TakeCallback();
        HttpResponse response = transfer->TakeResponse();
        transfer.reset();  // frees the easy handle before the callback sends more
        if (callback) callback(std::move(response));
    }
}

void HttpClient::LogOutcome(const HttpTransfer& transfer) const {
    if (!settings_.log) return;
    const HttpResponse& r = transfer.Response();
    std::string line(HttpMethodName(transfer.Request().method));
    line += ' ';
    line += RedactedUrl(transfer.Request().url);
    line += " -> ";
    switch (r.result) {
        case HttpResult::Success:
        case HttpResult::ProtocolError:
            line += std::to_string(r.status);
            break;
        // curl's own messages name hosts and ports, never paths, queries or header values.
        case HttpResult::ConnectionError:
            line += "failed: " + r.error;
            break;
        // The refusal text may quote the body, so it stays out of the log.
        case HttpResult::DataProcessingError:
            line += "unusable answer";
            break;
    }
    line += " (" + std::to_string(transfer.ElapsedMicros() / 1000) + " ms)";
    settings_.log(r.result, line);
}

}  // namespace net
