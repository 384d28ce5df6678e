#pragma once
// Where the application keeps its data (settings, caches, device id).
//   $CLAVORA_DATA_DIR            if set and not empty
//   $XDG_DATA_HOME/clavora       if set to an absolute path
//   $HOME/.local/share/clavora   otherwise
// Hosts and tests can pin the location with Override().
#include <filesystem>

namespace engine {

class DataDirectory {
  public:
    // The data directory, created with its parents if missing. If it cannot be created a
    // warning is logged and the path is still returned; opening files there then fails with
    // a clear status.
    [[nodiscard]] static std::filesystem::path Path();

    // Pins the data directory; an empty path returns to the environment lookup.
    static void Override(std::filesystem::path path);

    // The location the environment points at, without creating anything.
    [[nodiscard]] static std::filesystem::path Resolve();

    [[nodiscard]] static std::filesystem::path SettingsFile();  // Path()/settings.db
    [[nodiscard]] static std::filesystem::path CacheDir();      // Path()/cache, created
};

}  // namespace engine
