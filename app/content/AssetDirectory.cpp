/*
 * Derives the asset folder from the running program's path, which it reads through the
 * /proc/self/exe link.
 */
#include "app/content/AssetDirectory.h"

#include <cstdlib>
#include <system_error>

std::filesystem::path AssetDirectory::ForProgram(const std::filesystem::path& executable) {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv(kEnv); dir && *dir) return dir;
    std::error_code ec;
    const std::filesystem::path shared = executable.parent_path() / kRelative;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(shared, ec);
    return ec ? shared.lexically_normal() : canonical;
}

std::filesystem::path AssetDirectory::Find() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The appended name is dropped again by parent_path, so the working directory stands in for
    // the program's folder.
    return ForProgram(ec ? std::filesystem::current_path(ec) / "clavora" : exe);
}
