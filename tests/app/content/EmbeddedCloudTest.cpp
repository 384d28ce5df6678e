// The embedded local cloud: started when no service address is configured, with a fresh key, and
// reachable by the remote-configuration client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/content/EmbeddedCloud.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickController.h"
#include "engine/core/Runtime.h"
#include "engine/settings/DataDirectory.h"
#include "sdk/http/HttpSystem.h"
#include "tests/support/TempDir.h"

namespace {

// The tests resolve the app's service addresses with and without a configured server and check
// when the embedded cloud starts. SetUp clears the environment variables, writes a small content
// directory and points a links file at it. ExternalLinks and EmbeddedCloud keep static state, so
// TearDown forgets the links and stops the server, and each test resolves from the beginning. The
// first test goes all the way, from address resolution to a request whose answer lands in a label.
class EmbeddedCloudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Values set in the shell that runs the tests would otherwise take part in the resolution.
        for (const char* var : {"CLAVORA_JOYSTICK_SERVER", "CLAVORA_STORAGE_SERVER", "CLAVORA_JOYSTICK_KEY",
                                "CLAVORA_JOYSTICK_ENV", "CLAVORA_CONTENT_DIR"})
            ::unsetenv(var);
        std::filesystem::create_directories(content / "covers");
        std::ofstream(content / "legal.json") << R"({"about_clavora": "embedded"})";
        std::ofstream(dir / "links.json") << R"({"embeddedContentDir": ")" + content.string() + R"("})";
        ::setenv("CLAVORA_LINKS_FILE", (dir / "links.json").c_str(), 1);
        engine::DataDirectory::Override(dir / "data");
    }
    void TearDown() override {
        ::unsetenv("CLAVORA_LINKS_FILE");
        engine::DataDirectory::Override({});
        ExternalLinks::Forget();
        EmbeddedCloud::Stop();
    }

    // Must stay above content, which is initialised from it.
    testing_support::TempDir dir;
    std::filesystem::path content = dir / "content";
};

TEST_F(EmbeddedCloudTest, WithoutAServiceAddressTheEmbeddedCloudServesTheClient) {
    ExternalLinks::EnsureResolved();
    ASSERT_NE(EmbeddedCloud::Server(), nullptr);
    EXPECT_EQ(ExternalLinks::joystickServer, EmbeddedCloud::Server()->ApiBaseUrl());
    EXPECT_EQ(ExternalLinks::storageServer, EmbeddedCloud::Server()->CoversUrl());
    // rfind with position 0 matches only at the start, so this is a prefix test; the port is left
    // open.
    EXPECT_EQ(ExternalLinks::joystickServer.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(ExternalLinks::joystickApiKey.size(), 32u);
    EXPECT_FALSE(ExternalLinks::productionServer());

    engine::Runtime rt;
    sdk::HttpSystem http;
    rt.AddSystem(&http);
    sdk::HttpSystem::SetCurrent(&http);
    auto& client = rt.CreateObject("JoystickController").AddComponent<JoystickController>();
    EXPECT_EQ(client.baseEndPoint, ExternalLinks::joystickServer);
    EXPECT_EQ(client.acceptEncoding, "identity") << "no compression over loopback";
    auto& label = rt.CreateObject("Label").AddComponent<engine::Text>();
    auto task = client.StartTask(client.LoadTextIntoUI("legal", "about_clavora", &label));
    // The frame limit turns a request that never finishes into a failed label check instead of a
    // hang.
    for (int i = 0; i < 5000 && task.Running(); ++i) {
        rt.Frame(0.02);
        http.Client().Wait(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(label.text, "embedded");
    // http is declared after rt and so is destroyed first; the runtime must let go of it before
    // that.
    rt.RemoveSystem(&http);
}

TEST_F(EmbeddedCloudTest, EachStartHasAFreshKeyAndAConfiguredServerNeedsNone) {
    ASSERT_TRUE(EmbeddedCloud::Start(content).ok);
    const std::string first = ExternalLinks::joystickApiKey;
    // Stopped so that the next Start is a new one with a key of its own.
    EmbeddedCloud::Stop();
    ASSERT_TRUE(EmbeddedCloud::Start(content).ok);
    EXPECT_NE(ExternalLinks::joystickApiKey, first);
    EmbeddedCloud::Stop();
    // Drops the addresses of the embedded server, so that EnsureResolved below resolves them again
    // from the environment.
    ExternalLinks::Forget();

    ::setenv("CLAVORA_JOYSTICK_SERVER", "https://joystick.example/api/v1", 1);
    ExternalLinks::EnsureResolved();
    ::unsetenv("CLAVORA_JOYSTICK_SERVER");
    EXPECT_EQ(EmbeddedCloud::Server(), nullptr);
    EXPECT_EQ(ExternalLinks::joystickServer, "https://joystick.example/api/v1");
}

TEST_F(EmbeddedCloudTest, AMissingContentDirectoryIsAnErrorNotACrash) {
    const auto r = EmbeddedCloud::Start(dir / "nowhere");
    EXPECT_FALSE(r.ok);
    // The message must name what was wrong, not just report a failure.
    EXPECT_NE(r.error.find("content directory"), std::string::npos);
    EXPECT_EQ(EmbeddedCloud::Server(), nullptr);
}

}  // namespace
