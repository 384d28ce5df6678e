/*
 * Renames a damaged settings file and its SQLite journals to a free name beside it, leaving the
 * old path empty for a new database. The main file moves first, and only a failure of that step is
 * reported.
 */
#include "engine/settings/SettingsQuarantine.h"

#include <ctime>
#include <system_error>

namespace engine {
namespace {

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

}  // namespace

std::filesystem::path SettingsQuarantine::MoveAside(const std::filesystem::path& file,
                                                    std::string& error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // Two moves within one second share a stamp, so the second copy gets -1 and a third -2.
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // The journals hold pages of the damaged file: they belong with the copy.
    for (const char* journal : {"-wal", "-journal"}) {
        // SQLite finds a log by the database name plus suffix, so the suffix goes after the new
        // name.
        std::filesystem::path from = WithSuffix(file, journal);
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, WithSuffix(target, journal), ec);
    }
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);  // index into the log, rebuilt
    return target;
}

}  // namespace engine
