// The clavora command opening its window, as a learner starts it: it opens, takes a scripted
// screenshot, ends by itself (--quit-after) or on Ctrl+C, saves the settings and exits 0; with no
// display it says how to play headless and exits 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/window/XvfbTest.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Width and height from a PNG's header, or 0x0.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!f.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    auto be = [&](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
               h[at + 3];
    };
    return {be(16), be(20)};
}

// The suite's display is the base's; the app runs in a child process with its own environment.
class ClavoraWindowProcessTest : public window_test::XvfbTest {
  protected:
    void SetUp() override {
        // libdbus keeps its shared connection's buffer until the process ends (SDL never shuts
        // it down); a sanitised build must not take that for a leak of ours.
        std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
    }

    // The environment of a run: a scratch data directory, the silent audio driver, `display`.
    [[nodiscard]] std::vector<std::string> Environment(const std::string& display) const {
        std::vector<std::string> env = {
            "CLAVORA_DATA_DIR=" + (dir_ / "data").string(), "SDL_AUDIODRIVER=dummy",
            "LSAN_OPTIONS=suppressions=" + (dir_ / "lsan.supp").string()};
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
        return env;
    }

    // Starts clavora with `args`, its output in out.txt and err.txt.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv{const_cast<char*>(CLAVORA_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            if (!freopen((dir_ / "out.txt").c_str(), "w", stdout) ||
                !freopen((dir_ / "err.txt").c_str(), "w", stderr))
                _exit(126);
            execve(CLAVORA_BINARY, argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }
    // The exit status, or -1 when it did not exit within the limit (then it is killed).
    int Wait(pid_t pid, std::chrono::seconds limit = 120s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    [[nodiscard]] std::string Err() const { return ReadAll(dir_ / "err.txt"); }

    bool NeedsDisplay() {
        if (!window_test::XvfbDisplay::Installed()) return false;
        return display_ && display_->Ok();
    }

    testing_support::TempDir dir_;
};

TEST_F(ClavoraWindowProcessTest, OpensTakesAScreenshotAndEndsByItself) {
    if (!window_test::XvfbDisplay::Installed())
        GTEST_SKIP() << window_test::kXvfbPath << " is missing";
    ASSERT_TRUE(NeedsDisplay()) << (display_ ? display_->Error() : "no Xvfb");
    const auto shot = dir_ / "window.png";
    const pid_t pid = Start({"--software-renderer", "--window-size", "960x540", "--screenshot",
                             shot.string(), "--at", "0.5", "--quit-after", "1"},
                            Environment(display_->Name()));
    ASSERT_EQ(Wait(pid), 0) << Err();
    EXPECT_EQ(PngSize(shot), std::make_pair(960u, 540u)) << Err();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "settings.db"))
        << "the settings are saved on exit";
}

TEST_F(ClavoraWindowProcessTest, CtrlCSavesTheSettingsAndExitsZero) {
    if (!window_test::XvfbDisplay::Installed())
        GTEST_SKIP() << window_test::kXvfbPath << " is missing";
    ASSERT_TRUE(NeedsDisplay()) << (display_ ? display_->Error() : "no Xvfb");
    const auto shot = dir_ / "up.png";
    const pid_t pid = Start({"--software-renderer", "--screenshot", shot.string(), "--at", "0.2"},
                            Environment(display_->Name()));
    // The screenshot says the window is up and the loop runs.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(shot) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(shot)) << Err();
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(Wait(pid, 30s), 0) << Err();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "settings.db"));
}

TEST_F(ClavoraWindowProcessTest, WithoutADisplayItSaysHowToPlayHeadless) {
    const pid_t pid = Start({"--quit-after", "1"}, Environment(""));
    EXPECT_EQ(Wait(pid), 2);
    const std::string err = Err();
    EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
    EXPECT_NE(err.find("clavora --headless"), std::string::npos) << err;
}

}  // namespace
