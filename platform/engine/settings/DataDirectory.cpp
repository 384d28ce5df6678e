/*
 * Picks the directory that holds the application's data: a mutex-guarded override wins, then
 * environment variables, then the user's home. Resolve() only works out the location, while Path()
 * also creates it, and the settings and cache locations build on Path(). Nothing but the override
 * is remembered, so a changed environment shows at the next call.
 */
#include "engine/settings/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Function-local statics are built on first use, so an override can be set even during another
// file's static initialisation.
std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& OverridePath() {
    static std::filesystem::path path;
    return path;
}

// An environment variable, or empty when unset.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path HomeDirectory() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // No $HOME (e.g. started from a service manager): ask the user database.
    struct passwd entry {};
    struct passwd* result = nullptr;
    // The strings that `entry` points to live in this buffer, so it must outlast the use of
    // pw_dir.
    std::string buffer(16384, '\0');
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] != '\0')
        return result->pw_dir;
    std::error_code ec;
    // This overload reports failure as an empty path instead of throwing.
    return std::filesystem::temp_directory_path(ec);
}

void EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Warning("cannot create data directory " + dir.string() + ": " + ec.message());
}

}  // namespace

std::filesystem::path DataDirectory::Resolve() {
    {
        std::lock_guard lock(OverrideMutex());
        // The path is copied while the lock is held, because Override() may replace it from
        // another thread.
        if (!OverridePath().empty()) return OverridePath();
    }
    std::string own = Env("CLAVORA_DATA_DIR");
    if (!own.empty()) return std::filesystem::path(own);
    // XDG says a relative $XDG_DATA_HOME is invalid and must be ignored.
    std::filesystem::path xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "clavora";
    return HomeDirectory() / ".local" / "share" / "clavora";
}

std::filesystem::path DataDirectory::Path() {
    std::filesystem::path dir = Resolve();
    EnsureDirectory(dir);
    return dir;
}

void DataDirectory::Override(std::filesystem::path path) {
    std::lock_guard lock(OverrideMutex());
    OverridePath() = std::move(path);
}

std::filesystem::path DataDirectory::SettingsFile() { return Path() / "settings.db"; }

std::filesystem::path DataDirectory::CacheDir() {
    std::filesystem::path dir = Path() / "cache";
    EnsureDirectory(dir);
    return dir;
}

}  // namespace engine
