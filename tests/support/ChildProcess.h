#pragma once
// Runs a program as a child process for tests that drive the real executables.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// A child process with its stdout on a pipe (argv[0] is the program's path). Killed on
// destruction if still running.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of stdout without its line end; nothing when the output ends or stays silent
    // for a minute.
    std::optional<std::string> ReadLine() {
        while (true) {
            if (const size_t end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            pollfd watch{out_, POLLIN, 0};
            char chunk[512];
            if (::poll(&watch, 1, 60000) <= 0) {
                return std::nullopt;
            }
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            buffered_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Everything left on stdout until the process closes it.
    std::string ReadRest() {
        std::string rest = std::move(buffered_);
        while (std::optional<std::string> line = ReadLine()) {
            rest += *line + "\n";
        }
        return rest + buffered_;
    }

    void Signal(int signal) const { ::kill(pid_, signal); }
    [[nodiscard]] pid_t Pid() const { return pid_; }

    // The exit status, or -1 when the process did not exit normally.
    int Wait() {
        int status = 0;
        const pid_t waited = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

}  // namespace testing_support
