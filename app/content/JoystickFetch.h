#pragma once
// One exchange with the remote-configuration service, awaited by a frame task:
//
//   JoystickAnswer a = co_await JoystickFetch::Send(request);
//
// The answer is usable only when the client reports success and the body is a JSON object;
// otherwise it carries the client's error text (or why the body was refused). Without an
// installed sdk::HttpSystem, or for a request refused before sending, the task resumes with the
// failure in the next frame, so callers always answer from a later frame.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "net/JsonNode.h"
#include "net/http/HttpRequest.h"
#include "sdk/http/HttpCall.h"

struct JoystickAnswer {
    bool ok = false;
    bool refused = false;  // never sent: asking again cannot help
    std::string url;       // the request URL
    std::string text;      // the raw body of a usable answer
    std::string error;
    net::JsonNode node;  // the parsed body of a usable answer
};

class [[nodiscard]] JoystickFetch {
public:
    [[nodiscard]] static JoystickFetch Send(net::HttpRequest request);
    // A request that is not sent; the awaiting task gets `error` as a refusal.
    [[nodiscard]] static JoystickFetch Refuse(std::string url, std::string error);

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<engine::Task::promise_type> handle);
    JoystickAnswer await_resume();

private:
    JoystickFetch() = default;

    std::string url_;
    sdk::HttpCall call_;
    std::optional<JoystickAnswer> preset_;
};
