#pragma once
// A private X server (Xvfb, 1280x720x24, no TCP, no reset between clients) for window tests and the
// window benchmark. Xvfb picks a free display number itself (-displayfd) and reports it once it
// accepts clients.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace window_test {

constexpr const char* kXvfbPath = "/usr/bin/Xvfb";

class XvfbDisplay {
  public:
    XvfbDisplay() { Start(); }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    [[nodiscard]] static bool Installed() { return std::filesystem::exists(kXvfbPath); }
    [[nodiscard]] bool Ok() const { return !name_.empty(); }
    [[nodiscard]] const std::string& Name() const { return name_; }  // ":N"
    [[nodiscard]] const std::string& Error() const { return error_; }

  private:
    void Start() {
        if (!Installed()) {
            error_ = std::string(kXvfbPath) + " is not installed";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "pipe failed";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {kXvfbPath, "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                              "-nolisten", "tcp",
                              // Without it the server resets whenever its last client leaves,
                              // and the next window opened during the reset fails.
                              "-noreset", nullptr};
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test process, even one that crashed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(kXvfbPath, const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "cannot start Xvfb";
            return;
        }
        // The display number arrives, followed by a newline, once the server is ready.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;  // Xvfb exited
            if (c == '\n') {
                if (!number.empty()) name_ = ":" + number;
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (name_.empty()) error_ = "Xvfb did not report a display";
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

}  // namespace window_test
