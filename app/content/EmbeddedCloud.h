#pragma once
// The local cloud run inside the app: a localcloud::CloudServer on an ephemeral loopback port
// serving a content directory with a fresh random key. Used when no service address is
// configured; Start() points ExternalLinks at it.
#include <filesystem>
#include <memory>
#include <string>

#include "localcloud/CloudServer.h"

class EmbeddedCloud {
public:
    struct StartResult {
        bool ok = false;
        std::string error;
    };

    // The shipped content (content/ in the asset directory).
    [[nodiscard]] static std::filesystem::path DefaultContentDir();

    // Starts the process-wide server (once; a running one is kept) and installs its addresses
    // and key into ExternalLinks. The key is never logged.
    [[nodiscard]] static StartResult Start(const std::filesystem::path& contentDir = DefaultContentDir());
    // Serves the shipped content (a server running on other content is started anew) and
    // points ExternalLinks at it: the offline source of the bundled songs.
    [[nodiscard]] static StartResult ServeBundledContent();
    static void Stop();
    // The running server, or null.
    [[nodiscard]] static localcloud::CloudServer* Server();

private:
    static inline std::unique_ptr<localcloud::CloudServer> server_;
    static inline std::string key_;
    static inline std::filesystem::path contentDir_;
};
