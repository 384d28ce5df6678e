#pragma once
// A started CloudServer over a scratch content directory, with helpers that write content and
// talk to the server over loopback the way the app's clients do.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "localcloud/CloudServer.h"
#include "support/TempDir.h"

namespace cloud_testing {

inline const std::string kKey = "k3yForTests0123456789abcdefABCDE";
inline const std::string kBody = R"({"u":"device-1234","p":{}})";

class CloudRig : public ::testing::Test {
protected:
    void SetUp() override { StartServer({}); }

    // (Re)creates the server with the options adjusted by the caller.
    void StartServer(const std::function<void(localcloud::CloudServerOptions&)>& adjust) {
        server.reset();
        std::filesystem::create_directories(ContentDir());
        localcloud::CloudServerOptions options;
        options.contentDir = ContentDir();
        options.apiKey = kKey;
        if (adjust) {
            adjust(options);
        }
        server = std::make_unique<localcloud::CloudServer>(options);
        const localcloud::CloudServer::StartResult started = server->Start();
        ASSERT_TRUE(started.ok) << started.error;
        ASSERT_GT(started.port, 0);
    }

    [[nodiscard]] std::filesystem::path ContentDir() const { return scratch / "content"; }

    void WriteFile(const std::filesystem::path& file, const std::string& bytes) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << file;
    }
    void WriteConfig(const std::string& name, const std::string& json) const {
        WriteFile(ContentDir() / (name + ".json"), json);
    }
    void WriteCover(const std::string& name, const std::string& bytes) const {
        WriteFile(ContentDir() / "covers" / name, bytes);
    }

    [[nodiscard]] std::unique_ptr<httplib::Client> Client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_connection_timeout(5);
        client->set_read_timeout(20);
        return client;
    }

    [[nodiscard]] static std::string ConfigPath(const std::string& name) {
        return "/api/v1/config/" + name + "/dynamic";
    }

    // A configuration request as the app sends it; an empty key leaves the header out.
    [[nodiscard]] httplib::Result PostConfig(const std::string& name, const std::string& body = kBody,
                                             const std::string& key = kKey,
                                             const std::string& contentType = "application/json") const {
        httplib::Headers headers;
        if (!key.empty()) {
            headers.emplace("X-Api-Key", key);
        }
        return Client()->Post(ConfigPath(name), headers, body, contentType);
    }

    [[nodiscard]] httplib::Result GetCatalog(const std::string& key = kKey) const {
        httplib::Headers headers{{"Content-Type", "application/json"}};
        if (!key.empty()) {
            headers.emplace("X-Api-Key", key);
        }
        return Client()->Get("/api/v1/env/catalog", headers);
    }

    // The parsed JSON body of an answer; a JSON null when the body is not JSON.
    [[nodiscard]] static nlohmann::json BodyJson(const httplib::Result& result) {
        if (!result) {
            return nullptr;
        }
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    testing_support::TempDir scratch;
    std::unique_ptr<localcloud::CloudServer> server;
};

// Sends the chunks on one connection, each as its own write a moment after the previous one, and
// returns everything the server sends back until it closes the connection (or 10 s pass without data).
std::string RawExchange(int port, const std::vector<std::string>& chunks);

// A socket connected to the port on 127.0.0.1, or -1.
int ConnectLoopback(int port);
// Everything that arrives on the socket until the peer closes it or `quiet` passes without data.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds quiet);

// The status codes of the answers in a raw exchange, in order.
std::vector<std::string> StatusCodes(const std::string& answers);

}  // namespace cloud_testing
