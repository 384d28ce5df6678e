/*
 * Owns one server for the whole process and publishes its addresses and key through ExternalLinks.
 * ServeBundledContent stops a server that runs on another directory before it calls Start, because
 * Start keeps a running server whatever directory it is given.
 */
#include "app/content/EmbeddedCloud.h"

#include "app/content/AssetDirectory.h"
#include "app/content/ExternalLinks.h"
#include "localcloud/RandomKey.h"

std::filesystem::path EmbeddedCloud::DefaultContentDir() { return AssetDirectory::Find() / "content"; }

EmbeddedCloud::StartResult EmbeddedCloud::Start(const std::filesystem::path& contentDir) {
    if (!server_ || !server_->Running()) {
        const std::optional<std::string> key = localcloud::RandomKey::Hex();
        if (!key) return {false, "no random source for the local cloud's key"};
        localcloud::CloudServerOptions options;
        options.contentDir = contentDir;
        options.apiKey = *key;
        auto server = std::make_unique<localcloud::CloudServer>(std::move(options));
        const localcloud::CloudServer::StartResult started = server->Start();
        if (!started.ok) return {false, started.error};
        // The server, key and directory are recorded only after a successful start, so a failure
        // leaves the earlier state and ExternalLinks unchanged.
        server_ = std::move(server);
        key_ = *key;
        contentDir_ = contentDir;
    }
    // Runs for a kept server too, so links replaced since the first start point at it again.
    ExternalLinks::joystickServer = server_->ApiBaseUrl();
    ExternalLinks::storageServer = server_->CoversUrl();
    ExternalLinks::joystickApiKey = key_;
    return {true, {}};
}

EmbeddedCloud::StartResult EmbeddedCloud::ServeBundledContent() {
    if (server_ && server_->Running() && contentDir_ != DefaultContentDir()) Stop();
    return Start(DefaultContentDir());
}

void EmbeddedCloud::Stop() {
    if (server_) server_->Stop();
    server_.reset();
    key_.clear();
    contentDir_.clear();
}

localcloud::CloudServer* EmbeddedCloud::Server() { return server_.get(); }
