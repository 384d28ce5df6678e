// clavora-cloud, run as its own process, under hostile clients on loopback: header floods, clients
// that send a byte now and then, and a burst of concurrent requests. Meanwhile a well-behaved
// client keeps asking, and must be answered at once; the server's memory must stay bounded.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CloudRig.h"
#include "support/ChildProcess.h"

namespace cloud_testing {
namespace {

#ifdef CLAVORA_CLOUD_BINARY

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A value in kB from /proc/PID/status ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

std::string CatalogRequest(bool close) {
    return "GET /api/v1/env/catalog HTTP/1.1\r\nHost: h\r\nX-Api-Key: " + kKey + "\r\n" +
           (close ? "Connection: close\r\n" : "") + "\r\n";
}

// Asks for the catalogue every few milliseconds until stopped; keeps the slowest answer.
class Prober {
public:
    explicit Prober(int port) : thread_([this, port] { Run(port); }) {}
    ~Prober() { Stop(); }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    [[nodiscard]] milliseconds Slowest() const { return slowest_; }
    [[nodiscard]] int Answered() const { return answered_; }
    [[nodiscard]] int Failed() const { return failed_; }

private:
    void Run(int port) {
        while (!stop_) {
            const auto start = Clock::now();
            const std::string answer = RawExchange(port, {CatalogRequest(true)});
            slowest_ = std::max(slowest_, std::chrono::duration_cast<milliseconds>(Clock::now() - start));
            (StatusCodes(answer) == std::vector<std::string>{"200"} ? answered_ : failed_)++;
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    std::atomic<bool> stop_{false};
    milliseconds slowest_{0};
    int answered_ = 0;
    int failed_ = 0;
    std::thread thread_;
};

struct FloodOutcome {
    size_t sent = 0;
    std::string answer;
};

// Sends a request line and then endless 8-byte header fields, up to 100 MB, until the server
// answers or stops taking them.
FloodOutcome Flood(int port) {
    FloodOutcome outcome;
    const int fd = ConnectLoopback(port);
    if (fd < 0) {
        return outcome;
    }
    const timeval sendTimeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    std::string block;
    for (int i = 0; i < 8192; ++i) {
        block += "X-a: b\r\n";
    }
    const std::string line = "GET /api/v1/env/catalog HTTP/1.1\r\n";
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    const auto start = Clock::now();
    while (outcome.sent < (100u << 20) && Clock::now() - start < std::chrono::seconds(5)) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, 0) > 0) {
            break;  // the server has answered
        }
        const ssize_t n = ::send(fd, block.data(), block.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        outcome.sent += static_cast<size_t>(n);
    }
    outcome.answer = ReadUntilClosed(fd, milliseconds(2000));
    ::close(fd);
    return outcome;
}

class HostileClientTest : public CloudRig {};

TEST_F(HostileClientTest, FloodsSlowClientsAndABurstLeaveMemoryBoundedAndOthersServedAtOnce) {
    for (int i = 0; i < 20; ++i) {
        WriteConfig("config_" + std::to_string(i), R"({"value": )" + std::to_string(i) + "}");
    }
    // Content prepared a while ago, as it usually is: the server keeps it parsed.
    for (const auto& entry : std::filesystem::directory_iterator(ContentDir())) {
        std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    testing_support::ChildProcess cloud(
        {CLAVORA_CLOUD_BINARY, "--content", ContentDir().string(), "--port", "0", "--api-key", kKey});
    const std::string listening = cloud.ReadLine().value_or("");
    ASSERT_TRUE(cloud.ReadLine());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(listening, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")));
    const int port = std::stoi(match[1]);
    ASSERT_EQ(StatusCodes(RawExchange(port, {CatalogRequest(true)})), std::vector<std::string>{"200"});
    const long rssBefore = StatusKb(cloud.Pid(), "VmRSS");
    ASSERT_GT(rssBefore, 0);

    Prober prober(port);

    // Clients that send their request one byte at a time and never finish within the test.
    std::vector<int> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(ConnectLoopback(port));
        ASSERT_GE(slow.back(), 0);
    }
    std::atomic<bool> slowDone{false};
    std::thread trickle([&] {
        const std::string request = CatalogRequest(false);
        for (size_t at = 0; at < request.size() && !slowDone; ++at) {
            for (const int fd : slow) {
                ::send(fd, &request[at], 1, MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    std::this_thread::sleep_for(milliseconds(300));

    // Three header floods at once.
    std::vector<FloodOutcome> floods(3);
    std::vector<std::thread> flooders;
    for (FloodOutcome& outcome : floods) {
        flooders.emplace_back([&outcome, port] { outcome = Flood(port); });
    }
    for (std::thread& flooder : flooders) {
        flooder.join();
    }
    for (const FloodOutcome& outcome : floods) {
        EXPECT_LT(outcome.sent, 4u << 20);
        EXPECT_EQ(StatusCodes(outcome.answer), std::vector<std::string>{"431"}) << outcome.answer.substr(0, 200);
    }

    // A burst: every connection made, every request sent, then every answer read.
    constexpr int kBurst = 50;
    std::vector<int> burst;
    for (int i = 0; i < kBurst; ++i) {
        burst.push_back(ConnectLoopback(port));
    }
    const std::string request = CatalogRequest(true);
    for (const int fd : burst) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    int burstAnswered = 0;
    for (const int fd : burst) {
        burstAnswered += StatusCodes(ReadUntilClosed(fd, milliseconds(5000))) == std::vector<std::string>{"200"};
        ::close(fd);
    }
    EXPECT_EQ(burstAnswered, kBurst);

    std::this_thread::sleep_for(milliseconds(200));
    prober.Stop();
    slowDone = true;
    trickle.join();
    for (const int fd : slow) {
        ::close(fd);
    }

    EXPECT_EQ(prober.Failed(), 0);
    EXPECT_GT(prober.Answered(), 10);
    EXPECT_LT(prober.Slowest(), milliseconds(100));
    const long peak = StatusKb(cloud.Pid(), "VmHWM");
    EXPECT_LT(peak - rssBefore, 64 * 1024) << "kB before " << rssBefore << ", peak " << peak;

    cloud.Signal(SIGTERM);
    EXPECT_EQ(cloud.Wait(), 0);
}

#endif  // CLAVORA_CLOUD_BINARY

}  // namespace
}  // namespace cloud_testing
