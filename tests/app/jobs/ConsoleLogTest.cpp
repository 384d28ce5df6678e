// What the program prints on stderr once the app has started: failures always (a dead song
// service), and with --verbose the developer log of the whole run, not only its first lines.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A loopback port nothing listens on: bound, then closed.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return 9;
    }
    close(fd);
    return ntohs(a.sin_port);
}

int RunClavora(const std::string& args, const std::filesystem::path& err) {
    const std::string command = std::string(CLAVORA_BINARY) + " --headless " + args + " >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConsoleLogTest, AFailureAfterStartReachesStderrAndInfoLinesStayOff) {
    testing_support::TempDir dir;
    const std::string server = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/v1";
    EXPECT_EQ(RunClavora("--flow library --joystick-server " + server + " --joystick-key abcdefabcdefabcdefabcdefabcdef12",
                  dir / "err.txt"),
              1);
    const std::string err = ReadAll(dir / "err.txt");
    EXPECT_NE(err.find("warning: SongListLoader: the song list cannot be loaded\n"), std::string::npos) << err;
    EXPECT_NE(err.find("clavora: the song list cannot be loaded"), std::string::npos) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0 || line.rfind("clavora: ", 0) == 0)
            << "an info line without --verbose: " << line;
}

TEST(ConsoleLogTest, VerbosePrintsTheDeveloperLogOfTheWholeRun) {
    testing_support::TempDir dir;
    ASSERT_EQ(RunClavora("--flow performance --verbose --report " + (dir / "r.json").string(), dir / "err.txt"), 0);
    const std::string err = ReadAll(dir / "err.txt");
    // Logged long after the remote-content store has started.
    EXPECT_NE(err.find("scene name: precalibration\n"), std::string::npos);
    EXPECT_GT(std::count(err.begin(), err.end(), '\n'), 100);
}

}  // namespace
