#pragma once
// The HTTP client as a runtime system: polls it at the start of every frame, before anything
// else runs, so callbacks and awaiting frame tasks see answers in the frame they arrive.
//
//   sdk::HttpSystem http(settings);
//   runtime.AddSystem(&http);
//   ... in a frame task:  net::HttpResponse r = co_await http.Send(request);
//
// Owning form: makes its client from the settings; with no log sink given, finished requests
// are logged to engine::Log (successes as info, the rest as warnings), URLs redacted.
// Referring form: uses a client the caller keeps alive for longer than this system.
//
// Game code reaches the host's system through Current(); the host installs it with SetCurrent.
#include <memory>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "net/http/HttpClient.h"
#include "sdk/http/HttpCall.h"

namespace sdk {

class HttpSystem : public engine::RuntimeSystem {
  public:
    explicit HttpSystem(net::HttpSettings settings = {});
    explicit HttpSystem(net::HttpClient& client);
    // Leaves the current runtime; calls still waiting end with a ConnectionError, and their
    // tasks resume with it in the next frame.
    ~HttpSystem() override;
    HttpSystem(const HttpSystem&) = delete;
    HttpSystem& operator=(const HttpSystem&) = delete;

    void BeginFrame(double unscaledDeltaTime) override;

    // Sends now; co_await the call (or check Done()) for the answer.
    HttpCall Send(net::HttpRequest request);

    [[nodiscard]] net::HttpClient& Client() { return *client_; }

    // The installed system, or null when the host installed none.
    [[nodiscard]] static HttpSystem* Current();
    // Installs `system` (not owned; it must outlive its use); null uninstalls. A system that is
    // destroyed while installed uninstalls itself.
    static void SetCurrent(HttpSystem* system);
    // Calls sent and neither answered nor cancelled.
    [[nodiscard]] size_t OpenCalls() const;

  private:
    static net::HttpSettings WithEngineLog(net::HttpSettings settings);

    std::unique_ptr<net::HttpClient> owned_;
    net::HttpClient* client_ = nullptr;
    std::vector<std::weak_ptr<HttpCallState>> open_;
};

}  // namespace sdk
