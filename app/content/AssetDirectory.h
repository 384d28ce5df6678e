#pragma once
// Where the bundled assets (songs, content, covers) are: CLAVORA_ASSETS when it is set, else
// share/clavora next to the program's folder (bin/../share/clavora), the layout of an install and
// of the build tree alike. Found from the running program, so it runs from any working directory.
#include <filesystem>

class AssetDirectory {
public:
    [[nodiscard]] static std::filesystem::path Find();
    // The same rule for a program at `executable` (tests).
    [[nodiscard]] static std::filesystem::path ForProgram(const std::filesystem::path& executable);

    static constexpr const char* kEnv = "CLAVORA_ASSETS";
    static constexpr const char* kRelative = "../share/clavora";
};
