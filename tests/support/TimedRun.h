#pragma once
// Runs a program to its end under a time limit, for tests that try the real executables with
// inputs that could hang them: past the limit the process is killed. Its standard output and
// error are collected through files (so a chatty child never blocks on a full pipe).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

struct TimedRun {
    int status = -1;        // exit status; -1 when killed or ended by a signal
    bool timedOut = false;
    double seconds = 0;
    std::string out, err;

    // argv[0] is the program's path; `scratch` holds the two capture files.
    static TimedRun Of(std::vector<std::string> args, const std::filesystem::path& scratch, double limitSeconds) {
        TimedRun run;
        const std::string outPath = (scratch / "run.stdout").string(), errPath = (scratch / "run.stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const auto started = std::chrono::steady_clock::now();
        const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) return run;
        const auto deadline = started + std::chrono::duration<double>(limitSeconds);
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                run.timedOut = true;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!run.timedOut && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
        run.out = Slurp(outPath);
        run.err = Slurp(errPath);
        return run;
    }

private:
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace testing_support
