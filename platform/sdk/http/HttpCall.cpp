/*
 * Lets a frame task wait for an HTTP answer through state shared with the client's callback and
 * the HttpSystem. An answer, a cancel or the system's end sets done; the waiting task checks that
 * flag and then takes the response out.
 */
#include "sdk/http/HttpCall.h"

#include <utility>

namespace sdk {

HttpCall& HttpCall::operator=(HttpCall&& other) noexcept {
    if (this != &other) {
        // Cancel first: once state_ is replaced, this call can no longer reach its old request.
        Cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

HttpCall::~HttpCall() { Cancel(); }

void HttpCall::Cancel() {
    if (!state_ || state_->done) return;
    if (state_->client) state_->client->Cancel(state_->id);
    state_->client = nullptr;
    state_->done = true;
    state_->response = {};
    state_->response.result = net::HttpResult::ConnectionError;
    state_->response.error = "request cancelled";
}

void HttpCall::await_suspend(std::coroutine_handle<engine::Task::promise_type> handle) const {
    // The engine's own condition wait: checked in every frame-task phase from the next frame on.
    engine::WaitUntil wait([state = state_] { return state->done; });
    wait.await_suspend(handle);
}

net::HttpResponse HttpCall::await_resume() {
    if (!state_) {
        net::HttpResponse none;
        none.error = "no request was sent";
        return none;
    }
    return std::move(state_->response);
}

}  // namespace sdk
