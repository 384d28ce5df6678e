/*
 * Turns one HTTP exchange into a JoystickAnswer for the awaiting task. Send and Refuse leave
 * either a call in call_ or a ready failure in preset_, and await_resume returns that failure or
 * judges the response.
 */
#include "app/content/JoystickFetch.h"

#include "sdk/http/HttpSystem.h"

JoystickFetch JoystickFetch::Send(net::HttpRequest request) {
    JoystickFetch fetch;
    // Copied before the request is moved away, because the answer needs the URL later.
    fetch.url_ = request.url;
    if (sdk::HttpSystem* http = sdk::HttpSystem::Current()) {
        fetch.call_ = http->Send(std::move(request));
    } else {
        JoystickAnswer none;
        none.url = fetch.url_;
        none.error = "no HTTP system installed";
        fetch.preset_ = std::move(none);
    }
    return fetch;
}

JoystickFetch JoystickFetch::Refuse(std::string url, std::string error) {
    JoystickFetch fetch;
    JoystickAnswer refused;
    refused.refused = true;
    refused.url = std::move(url);
    refused.error = std::move(error);
    fetch.url_ = refused.url;
    fetch.preset_ = std::move(refused);
    return fetch;
}

void JoystickFetch::await_suspend(std::coroutine_handle<engine::Task::promise_type> handle) {
    // A result that is already there still waits one frame, which keeps callbacks out of the
    // starting call.
    if (preset_ || call_.Done()) {
        engine::NextFrame().await_suspend(handle);
        return;
    }
    call_.await_suspend(handle);
}

JoystickAnswer JoystickFetch::await_resume() {
    // The preset is moved out, so a fetch can be awaited only once.
    if (preset_) return std::move(*preset_);
    net::HttpResponse response = call_.await_resume();
    JoystickAnswer answer;
    answer.url = url_;
    if (!response.Ok()) {
        // The result's name stands in when the client gives no error text.
        answer.error = response.error.empty() ? std::string(net::HttpResultName(response.result)) : response.error;
        return answer;
    }
    net::JsonNode::ParseResult parsed = net::JsonNode::Parse(response.body);
    if (!parsed.ok) {
        answer.error = "answer is not JSON: " + parsed.error;
        return answer;
    }
    if (!parsed.node.IsObject()) {
        answer.error = "answer is not a JSON object";
        return answer;
    }
    answer.ok = true;
    answer.text = std::move(response.body);
    answer.node = std::move(parsed.node);
    return answer;
}
