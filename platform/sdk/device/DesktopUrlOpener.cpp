/*
 * Sorts an address into store link, web address or neither, and hands the first two to one
 * launcher that starts the configured program with the address as its single argument. The store
 * link itself is never launched: the configured web page replaces it, whatever app id the link
 * names. Launch does no checking of its own, so callers must validate the address first. Success
 * means the program started, not that a page appeared.
 */
#include "sdk/device/DesktopUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

extern char** environ;

namespace sdk {

bool DesktopUrlOpener::IsStoreLink(std::string_view url) {
    constexpr std::string_view kPrefix = "market://details?id=";
    // The prefix is 20 characters, so a link without an id fails and an id may have at most 492.
    if (url.size() <= kPrefix.size() || url.substr(0, kPrefix.size()) != kPrefix ||
        url.size() > 512)
        return false;
    for (char c : url.substr(kPrefix.size())) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

UrlOpenResult DesktopUrlOpener::Open(std::string_view url) {
    if (IsStoreLink(url)) {
        if (!IsWebAddress(options_.storeWebPage)) {
            engine::Log::Warning("No store web page configured; not opening " + LogSafe(url));
            return {false, "no store web page for a store link"};
        }
        return Launch(options_.storeWebPage);
    }
    if (!IsWebAddress(url)) {
        engine::Log::Warning("Refused to open a link that is not an absolute http(s) address: " +
                             LogSafe(url));
        return {false, "not an absolute http(s) address"};
    }
    return Launch(std::string(url));
}

UrlOpenResult DesktopUrlOpener::Launch(const std::string& url) const {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser has no business reading the app's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The argument array needs writable char pointers, so both strings are copied; the copies must
    // outlive the spawn call.
    std::string program = options_.program;
    std::string address = url;
    std::vector<char*> argv = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        const std::string error = "cannot start " + program + ": " + std::strerror(rc);
        engine::Log::Warning(error);
        return {false, error};
    }
    // xdg-open may stay until the browser exits; wait for it off the main thread.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would remain a zombie; a wait cut short by a signal
        // is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    engine::Log::Info("Opening " + LogSafe(url) + " in the browser");
    return {true, {}};
}

}  // namespace sdk
