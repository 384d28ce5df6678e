// The app against a clavora-cloud started on its own: the address and key on the command line,
// the song list, covers and notes from that server, and the key nowhere in the output.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

#ifdef CLAVORA_CLOUD_BINARY

TEST(SeparateCloudTest, LibraryFlowTalksToTheGivenServer) {
    testing_support::TempDir dir;
    testing_support::ChildProcess cloud(
        {CLAVORA_CLOUD_BINARY, "--content", std::string(CLAVORA_SOURCE_DIR) + "/assets/content", "--port", "0"});
    const std::string listening = cloud.ReadLine().value_or("");
    const std::string key = cloud.ReadLine().value_or("");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(listening, m, std::regex(R"(listening on (http://127\.0\.0\.1:\d+))"))) << listening;
    ASSERT_FALSE(key.empty());

    const std::string report = (dir / "report.json").string();
    const std::string output = (dir / "output.txt").string();
    // The embedded cloud would serve nothing: the songs can only come from the given server.
    const std::string command = "CLAVORA_CONTENT_DIR=" + (dir / "empty").string() + " " + std::string(CLAVORA_BINARY) +
                                " --headless --flow library --pick twinkle_twinkle --autoplay=perfect --joystick-server " +
                                m[1].str() + "/api/v1 --joystick-key " + key + " --report " + report + " >" + output +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(output).rdbuf();

    std::ifstream f(report);
    const auto j = nlohmann::json::parse(f);
    EXPECT_EQ(j["song"], "twinkle_twinkle");
    EXPECT_TRUE(j["results_shown"].get<bool>());
    std::ifstream o(output);
    const std::string printed((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed.find(key), std::string::npos) << "the key never reaches the output";
    std::ifstream r(report);
    const std::string reported((std::istreambuf_iterator<char>(r)), std::istreambuf_iterator<char>());
    EXPECT_EQ(reported.find(key), std::string::npos) << "nor the report";
}

#endif

}  // namespace
