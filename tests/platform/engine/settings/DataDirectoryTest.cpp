// Where DataDirectory puts the application's data, from the environment or an override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DataDirectory;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
  public:
    // A name that was absent before the test is unset again, not set to an empty string, because a
    // variable that exists but is empty is a different state from one that does not exist.
    ~ScopedEnv() {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first Set() of a name records the old value. A second Set() in the same scope
        // would otherwise save the test's own value as the one to restore.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            // The text is copied because setenv() may invalidate the pointer getenv() returned.
            // nullopt records that the variable did not exist.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct EnvCase {
    const char* name;
    std::optional<std::string> own;  // CLAVORA_DATA_DIR, relative to the scratch dir
    std::optional<std::string> xdg;  // XDG_DATA_HOME, relative to the scratch dir
    bool xdgRelative = false;        // XDG_DATA_HOME given as a relative path
    std::string expected;            // relative to the scratch dir
};

TEST(DataDirectoryTest, ResolvesFromEnvironmentAndCreatesTheDirectory) {
    // An empty path clears the override; while one is pinned, the variables set below would have
    // no effect.
    DataDirectory::Override({});  // the test runner pins one per test
    const EnvCase cases[] = {
        {"own variable wins", "own/data", "xdg", false, "own/data"},
        {"xdg when own unset", std::nullopt, "xdg", false, "xdg/clavora"},
        {"empty own is unset", "", "xdg", false, "xdg/clavora"},
        {"home when both unset", std::nullopt, std::nullopt, false, "home/.local/share/clavora"},
        {"empty xdg is unset", std::nullopt, "", false, "home/.local/share/clavora"},
        {"relative xdg ignored", std::nullopt, "rel/xdg", true, "home/.local/share/clavora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Unset and empty values pass through untouched. Joining "" to the scratch path would give
        // a non-empty absolute path, and the "empty is unset" cases would no longer test an empty
        // variable.
        auto inside = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty()) return v;
            return (dir.Path() / *v).string();
        };
        // Lives inside the loop, so each case gives the variables back before the next one sets
        // its own.
        ScopedEnv env;
        // HOME points into the scratch directory in every case, so the home fallback never reaches
        // the real user's data.
        env.Set("HOME", (dir.Path() / "home").string());
        env.Set("CLAVORA_DATA_DIR", inside(c.own));
        env.Set("XDG_DATA_HOME", c.xdgRelative ? c.xdg : inside(c.xdg));

        fs::path expected = dir.Path() / c.expected;
        EXPECT_EQ(DataDirectory::Resolve(), expected);
        // This check has to sit between Resolve() and Path(), since Path() creates the directory.
        EXPECT_FALSE(fs::exists(expected));  // Resolve() creates nothing
        EXPECT_EQ(DataDirectory::Path(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(DataDirectory::SettingsFile(), expected / "settings.db");
        EXPECT_EQ(DataDirectory::CacheDir(), expected / "cache");
        EXPECT_TRUE(fs::is_directory(expected / "cache"));
    }
}

TEST(DataDirectoryTest, OverrideWinsUntilCleared) {
    TempDir dir;
    ScopedEnv env;
    env.Set("CLAVORA_DATA_DIR", (dir.Path() / "from-env").string());
    // Neither "pinned" nor "nested" exists yet, so Path() must create the missing parent as well.
    DataDirectory::Override(dir.Path() / "pinned" / "nested");
    EXPECT_EQ(DataDirectory::Path(), dir.Path() / "pinned" / "nested");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "pinned" / "nested"));
    EXPECT_EQ(DataDirectory::SettingsFile(), dir.Path() / "pinned" / "nested" / "settings.db");
    DataDirectory::Override({});
    EXPECT_EQ(DataDirectory::Path(), dir.Path() / "from-env");
}

TEST(DataDirectoryTest, UncreatableDirectoryWarnsAndStillAnswers) {
    TempDir dir;
    // A regular file stands where a parent directory is needed, so creating "file/data" fails
    // whatever the user's permissions are.
    std::ofstream(dir / "file") << "x";
    ScopedEnv env;
    env.Set("CLAVORA_DATA_DIR", (dir.Path() / "file" / "data").string());
    DataDirectory::Override({});
    // Starts just before the single Path() call, so the one warning counted below comes from that
    // call.
    engine::LogCapture log;
    EXPECT_EQ(DataDirectory::Path(), dir.Path() / "file" / "data");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
