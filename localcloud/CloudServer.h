#pragma once
// The local stand-in of the outside services: one HTTP server on its own threads with the services
// registered on it (remote configuration and cover storage to begin with). Start it, point the
// clients at ApiBaseUrl() / CoversUrl(), and flip the fault switches to test how they cope.
#include <memory>
#include <string>
#include <vector>

#include "localcloud/CloudServerOptions.h"
#include "localcloud/CloudService.h"
#include "localcloud/FaultInjector.h"
#include "localcloud/RequestTally.h"

namespace localcloud {

class Router;

class CloudServer {
public:
    struct StartResult {
        bool ok = false;
        int port = 0;
        std::string error;
    };

    explicit CloudServer(CloudServerOptions options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Adds another service; only before Start().
    void AddService(std::unique_ptr<CloudService> service);

    // Binds and returns once the server accepts connections. A server starts at most once.
    [[nodiscard]] StartResult Start();
    // Stops accepting, cuts short answers that are being delayed and waits for the server's
    // threads. Safe to call more than once; the destructor calls it.
    void Stop();

    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] int Port() const { return port_; }
    // "http://HOST:PORT", HOST being the bind address (127.0.0.1 for a wildcard address).
    [[nodiscard]] std::string BaseUrl() const;
    // BaseUrl() + "/api/v1": what the remote-configuration client takes as its server address.
    [[nodiscard]] std::string ApiBaseUrl() const;
    // BaseUrl() + "/covers/": the cover storage base; a cover's address is this + its file name.
    [[nodiscard]] std::string CoversUrl() const;

    [[nodiscard]] FaultInjector& Faults() { return faults_; }
    [[nodiscard]] RequestTally& Tally() { return tally_; }

private:
    CloudServerOptions options_;
    FaultInjector faults_;
    RequestTally tally_;
    std::unique_ptr<Router> router_;
    std::vector<std::unique_ptr<CloudService>> services_;
    bool started_ = false;
    bool running_ = false;
    int port_ = 0;
};

}  // namespace localcloud
