#pragma once
// Moves a damaged settings file out of the way so a fresh one can take its place, keeping the
// damaged bytes for a look later.
#include <filesystem>
#include <string>

namespace engine {

class SettingsQuarantine {
public:
    // Renames `file` to <file>.corrupt-<UTC timestamp> (with -1, -2, ... if taken) together
    // with its journal files, and removes its shared-memory index. Returns the new name, or an
    // empty path with `error` set if the file could not be moved.
    [[nodiscard]] static std::filesystem::path MoveAside(const std::filesystem::path& file,
                                                         std::string& error);
};

}  // namespace engine
