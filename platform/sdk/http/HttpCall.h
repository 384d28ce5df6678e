#pragma once
// A request sent through the HttpSystem, to be awaited by a frame task:
//
//   engine::Task LoadCatalogue() {
//       net::HttpResponse r = co_await http.Send(net::HttpRequest::Get(url));
//       if (r.Ok()) ...
//   }
//
// The task resumes on the main thread in the frame-task phase of the first frame whose start
// brought the answer, never in the frame that sent it. Ending the task (its object destroyed or
// deactivated, or the task stopped) destroys the call, which cancels the request: no callback
// is left pointing into the ended task. Several calls may be in flight at once and awaited in
// any order; one that is already answered does not suspend.
#include <coroutine>
#include <memory>

#include "engine/core/Task.h"
#include "net/http/HttpResponse.h"
#include "sdk/http/HttpCallState.h"

namespace sdk {

class [[nodiscard]] HttpCall {
  public:
    HttpCall() = default;
    HttpCall(HttpCall&& other) noexcept = default;
    HttpCall& operator=(HttpCall&& other) noexcept;
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;
    // Cancels the request if it is still unanswered.
    ~HttpCall();

    [[nodiscard]] bool Done() const { return !state_ || state_->done; }
    // Drops the request; awaiting the call afterwards gives a ConnectionError.
    void Cancel();

    bool await_ready() const noexcept { return Done(); }
    void await_suspend(std::coroutine_handle<engine::Task::promise_type> handle) const;
    // The answer, moved out: a call gives its response once.
    net::HttpResponse await_resume();

  private:
    friend class HttpSystem;
    explicit HttpCall(std::shared_ptr<HttpCallState> state) : state_(std::move(state)) {}

    std::shared_ptr<HttpCallState> state_;
};

}  // namespace sdk
