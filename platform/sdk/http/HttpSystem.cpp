/*
 * Sends requests through an HTTP client, its own or a borrowed one, and polls that client in
 * BeginFrame so that answers are delivered there. Send makes one shared state per request, held by
 * the returned HttpCall and by the client's callback. The system keeps only weak references, in
 * open_, to count unanswered calls and to end them when it is destroyed.
 */
#include "sdk/http/HttpSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace sdk {

namespace {
HttpSystem* current = nullptr;
}  // namespace

HttpSystem* HttpSystem::Current() { return current; }

void HttpSystem::SetCurrent(HttpSystem* system) { current = system; }

net::HttpSettings HttpSystem::WithEngineLog(net::HttpSettings settings) {
    if (!settings.log) {
        settings.log = [](net::HttpResult result, std::string_view line) {
            engine::Log::Write(result == net::HttpResult::Success ? engine::LogLevel::Log
                                                                  : engine::LogLevel::Warning,
                               "HTTP " + std::string(line));
        };
    }
    return settings;
}

HttpSystem::HttpSystem(net::HttpSettings settings)
    : owned_(std::make_unique<net::HttpClient>(WithEngineLog(std::move(settings)))),
      client_(owned_.get()) {}

HttpSystem::HttpSystem(net::HttpClient& client) : client_(&client) {}

HttpSystem::~HttpSystem() {
    if (current == this) current = nullptr;
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) rt->RemoveSystem(this);
    for (auto& weak : open_) {
        std::shared_ptr<HttpCallState> state = weak.lock();
        if (!state || state->done) continue;
        // The client still exists here: owned_ is destroyed only after this body, and a borrowed
        // client must outlive the system.
        if (state->client) state->client->Cancel(state->id);
        // A call that outlives the system must not reach for the client again; done lets its task
        // resume.
        state->client = nullptr;
        state->done = true;
        state->response = {};
        state->response.result = net::HttpResult::ConnectionError;
        state->response.error = "HTTP system shut down";
    }
}

void HttpSystem::BeginFrame(double) {
    client_->Poll();
    // Runs after Poll, so calls answered in this frame leave the list at once.
    std::erase_if(open_, [](const std::weak_ptr<HttpCallState>& w) {
        auto s = w.lock();
        return !s || s->done;
    });
}

HttpCall HttpSystem::Send(net::HttpRequest request) {
    auto state = std::make_shared<HttpCallState>();
    state->client = client_;
    // The callback keeps the state alive until it runs; a call destroyed before that cancels
    // the request, which drops the callback with it.
    state->id = client_->Send(std::move(request), [state](net::HttpResponse response) {
        state->response = std::move(response);
        state->client = nullptr;
        state->done = true;
    });
    open_.push_back(state);
    return HttpCall(std::move(state));
}

size_t HttpSystem::OpenCalls() const {
    return static_cast<size_t>(
        std::count_if(open_.begin(), open_.end(), [](const std::weak_ptr<HttpCallState>& w) {
            // Checked again because calls can end after the last clean-up in BeginFrame.
            auto s = w.lock();
            return s && !s->done;
        }));
}

}  // namespace sdk
