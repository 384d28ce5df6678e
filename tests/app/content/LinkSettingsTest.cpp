// Deployment settings: the settings file, the environment on top of it, the key in use, the
// development marker, URL building, and what reports may carry.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/content/ExternalLinks.h"
#include "app/content/LinkSettingsLoader.h"
#include "app/content/ReportText.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempDir.h"

namespace {

// The settings tests write JSON to a temporary folder, load it together with an environment made
// from a map, and compare the resulting settings and warnings. The link tests fill a LinkSettings
// by hand and hand it to ExternalLinks::Apply, which keeps it in static state, so each of them
// ends with Forget. The two keys here are repeated as plain text in kFileText, and the comparisons
// fail if one copy changes without the other.
constexpr const char* kDev = "DevKeyDevKeyDevKeyDevKeyDevKey01";
constexpr const char* kProd = "ProdKeyProdKeyProdKeyProdKeyPr02";

// The map moves into the returned closure, so lookups still work after this call has ended. A name
// that isn't in the map gives nullopt, while a name with an empty value gives an empty string; the
// "empty variables" case depends on that difference.
LinkSettingsLoader::Environment Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

struct SettingsFile {
    // Members are initialised before the body runs, so path is ready to be opened here. The
    // unnamed stream closes at the end of the statement, which puts the whole text on disk before
    // a test calls Load.
    explicit SettingsFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    testing_support::TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path path = dir / "clavora-links.json";
};

// One server address has a trailing slash and the other has none, so both directions of the slash
// rule are covered. No environment is named although both keys are present, which leaves the
// choice of key to the default. The unknown member must not cause a warning.
const char* kFileText = R"({
    "joystickServer": "https://joystick.example/api/v1/",
    "storageServer": "https://storage.example/covers",
    "developmentKey": "DevKeyDevKeyDevKeyDevKeyDevKey01",
    "productionKey": "ProdKeyProdKeyProdKeyProdKeyPr02",
    "urlSupport": "https://maker.example/support",
    "unknown": 1
})";

TEST(LinkSettingsTest, TheFileGivesTheSettingsAndTheProductionKeyIsTheDefault) {
    SettingsFile file(kFileText);
    // The empty map keeps variables set on the machine that runs the tests out of the result.
    const auto r = LinkSettingsLoader::Load(file.path, Env({}));
    EXPECT_TRUE(r.fileRead);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(r.settings.joystickServer, "https://joystick.example/api/v1") << "no trailing slash";
    EXPECT_EQ(r.settings.storageServer, "https://storage.example/covers/") << "a base ends in a slash";
    EXPECT_EQ(r.settings.KeyInUse(), kProd);
    EXPECT_EQ(r.settings.urlSupport, "https://maker.example/support");
}

TEST(LinkSettingsTest, EnvironmentVariablesOverrideTheFile) {
    SettingsFile file(kFileText);
    struct Case {
        const char* label;
        std::map<std::string, std::string> env;
        std::string server;
        std::string key;
        bool development;
    };
    const std::string fileServer = "https://joystick.example/api/v1";
    // A row lists only the variables it sets; the other values must still come from the file. The
    // key variable replaces the key in use in either environment, hence one row for production and
    // one for development. In the last row the variables exist but are empty, and they must not
    // wipe out what the file gave.
    const Case cases[] = {
        {"development", {{"CLAVORA_JOYSTICK_ENV", "development"}}, fileServer, kDev, true},
        {"server", {{"CLAVORA_JOYSTICK_SERVER", "http://127.0.0.1:9/api/v1"}}, "http://127.0.0.1:9/api/v1", kProd, false},
        {"key of production", {{"CLAVORA_JOYSTICK_KEY", "OtherKeyOtherKeyOtherKeyOtherK03"}}, fileServer,
         "OtherKeyOtherKeyOtherKeyOtherK03", false},
        {"key of development",
         {{"CLAVORA_JOYSTICK_ENV", "development"}, {"CLAVORA_JOYSTICK_KEY", "OtherKeyOtherKeyOtherKeyOtherK03"}},
         fileServer, "OtherKeyOtherKeyOtherKeyOtherK03", true},
        {"empty variables are ignored", {{"CLAVORA_JOYSTICK_SERVER", ""}, {"CLAVORA_JOYSTICK_ENV", ""}}, fileServer,
         kProd, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // The file is loaded afresh for each row, so an override from one row can't reach the
        // next.
        const auto r = LinkSettingsLoader::Load(file.path, Env(k.env));
        EXPECT_EQ(r.settings.joystickServer, k.server);
        EXPECT_EQ(r.settings.KeyInUse(), k.key);
        EXPECT_EQ(r.settings.Development(), k.development);
    }
}

TEST(LinkSettingsTest, BadSettingsAreIgnoredWithWarningsThatNeverShowAKey) {
    struct Case {
        const char* label;
        std::string file;
        std::map<std::string, std::string> env;
        const char* warning;
    };
    // Some rows put a key where a message could easily quote it: the broken JSON contains the
    // production key, and the bad environment name is the development key itself. The last column
    // is only a part of the expected warning, so the rest of the wording is free.
    const Case cases[] = {
        {"not JSON", "{nope " + std::string(kProd), {}, "not a JSON object"},
        {"bad environment", kFileText, {{"CLAVORA_JOYSTICK_ENV", kDev}}, "development or production"},
        {"bad server", kFileText, {{"CLAVORA_JOYSTICK_SERVER", "ftp://x"}}, "joystickServer"},
        {"short key", kFileText, {{"CLAVORA_JOYSTICK_KEY", "short"}}, "32 letters and digits"},
        {"no key", R"({"joystickServer": "https://j.example/api/v1"})", {}, "no productionKey"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        SettingsFile file(k.file);
        const auto r = LinkSettingsLoader::Load(file.path, Env(k.env));
        // This has to be an ASSERT, because the failure message after the loop reads warnings[0].
        ASSERT_FALSE(r.warnings.empty());
        bool found = false;
        for (const std::string& w : r.warnings) {
            // One matching warning is enough and others may stand beside it, but the checks for
            // leaked keys apply to every warning in the list.
            found = found || w.find(k.warning) != std::string::npos;
            EXPECT_EQ(w.find(kDev), std::string::npos) << w;
            EXPECT_EQ(w.find(kProd), std::string::npos) << w;
            // This is the rejected key of the "short key" row, searched for in the warnings of all
            // rows. A warning reworded to say "too short" would therefore fail here as well.
            EXPECT_EQ(w.find("short"), std::string::npos) << w;
        }
        EXPECT_TRUE(found) << r.warnings[0];
    }
}

TEST(LinkSettingsTest, AMissingFileLeavesEverythingEmpty) {
    // A file that can't be found is an ordinary result: Load returns with fileRead false and empty
    // settings.
    const auto r = LinkSettingsLoader::Load("/nonexistent/clavora-links.json", Env({}));
    EXPECT_FALSE(r.fileRead);
    EXPECT_TRUE(r.settings.joystickServer.empty());
    EXPECT_TRUE(r.settings.KeyInUse().empty());
}

TEST(LinkSettingsTest, TheProgramsFileLiesBesideItUnlessNamed) {
    EXPECT_EQ(LinkSettingsLoader::DefaultFile(Env({{"CLAVORA_LINKS_FILE", "/etc/x.json"}})), "/etc/x.json");
    EXPECT_EQ(LinkSettingsLoader::DefaultFile(Env({})).filename(), "clavora-links.json");
    // An absolute path keeps the default independent of the directory the program is started from.
    EXPECT_TRUE(LinkSettingsLoader::DefaultFile(Env({})).is_absolute());
}

TEST(LinkSettingsTest, TheShippedFileHoldsNoKeyAndParses) {
    // Reads the real file from the source tree, through a path macro that the build has to define,
    // so an edit to that file can fail this test.
    const auto r = LinkSettingsLoader::Load(std::filesystem::path(CLAVORA_SOURCE_DIR) / "app/config/clavora-links.json",
                                            Env({}));
    EXPECT_TRUE(r.fileRead);
    // The "no key" row above names a server and expects a warning about the key. Here the server
    // is empty too, and the missing key must stay silent.
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_TRUE(r.settings.KeyInUse().empty());
    EXPECT_TRUE(r.settings.joystickServer.empty()) << "the embedded local cloud by default";
    EXPECT_FALSE(r.settings.urlTermOfService.empty());
}

TEST(LinkSettingsTest, TheDevelopmentKeyMarksTheServerAndShowsTheLabel) {
    for (const char* environment : {"development", "production"}) {
        SCOPED_TRACE(environment);
        const bool dev = std::string(environment) == "development";
        LinkSettings s;
        s.joystickServer = "https://j.example/api/v1";
        s.developmentKey = kDev;
        s.productionKey = kProd;
        s.environment = environment;
        // Applied before the component exists, so the settings are already in place when its first
        // frame runs.
        ExternalLinks::Apply(s);
        EXPECT_EQ(ExternalLinks::productionServer(), !dev);

        engine::Runtime rt;
        auto& label = rt.CreateObject("ServerText").AddComponent<engine::Text>();
        auto& links = rt.CreateObject("Links").AddComponent<ExternalLinks>();
        links.serverText = &label;
        // The label must be assigned before this frame, in which the component sets isDevServer
        // and the text.
        rt.Frame(0.02);
        EXPECT_EQ(links.isDevServer, dev);
        EXPECT_EQ(label.text, dev ? "DEV-SERVER" : "");
        // Settings are static, so without this they would carry over into the next pass and into
        // later tests.
        ExternalLinks::Forget();
    }
}

TEST(LinkSettingsTest, BuildBaseUrlPutsTheNameInAsOneEncodedSegment) {
    LinkSettings s;
    s.joystickServer = "https://j.example/api/v1";
    ExternalLinks::Apply(s);
    EXPECT_EQ(ExternalLinks::BuildBaseUrl("default_settings"), "https://j.example/api/v1/config/default_settings/dynamic");
    // The ü is two bytes in UTF-8 and becomes %C3%BC, the space becomes %20, and parentheses are
    // encoded too. This source file must stay in UTF-8 for the comparison to hold.
    EXPECT_EQ(ExternalLinks::BuildBaseUrl("Für Elise (1)"),
              "https://j.example/api/v1/config/F%C3%BCr%20Elise%20%281%29/dynamic");
    // Hyphen, dot, underscore and tilde pass unchanged, while the percent sign itself turns into
    // %25.
    EXPECT_EQ(ExternalLinks::EncodePathSegment("a-b.c_d~e%"), "a-b.c_d~e%25");
    // A slash, question mark or hash would change the structure of the URL. Two dots are refused
    // alone and at the end of a name, but the single inner dot of "a.b" is accepted.
    for (const char* bad : {"", "a/b", "..", "a..", "?", "a#", "\n"}) EXPECT_FALSE(ExternalLinks::IsValidConfigName(bad)) << bad;
    for (const char* good : {"song_1", "a.b", "Für Elise", "x y"}) EXPECT_TRUE(ExternalLinks::IsValidConfigName(good)) << good;
    ExternalLinks::Forget();
}

TEST(LinkSettingsTest, ReportTextDropsQueriesAndKeys) {
    struct Case {
        const char* in;
        const char* out;
    };
    const std::string key = "SecretSecretSecretSecretSecret99";
    // A URL loses its user data, query and fragment but keeps port and path, and its scheme comes
    // out in lower case. The closing quote and the word after the URL survive, so cleaning must
    // stop where the URL ends. A key inside a query disappears with the query and leaves no
    // [redacted] behind.
    const Case cases[] = {
        {"Failed http://h.example:8/api/v1/config/x/dynamic?key=abc#frag now",
         "Failed http://h.example:8/api/v1/config/x/dynamic now"},
        {"see \"HTTPS://user:pw@h.example/p?q\"", "see \"https://h.example/p\""},
        {"no url here", "no url here"},
        {"key SecretSecretSecretSecretSecret99 leaked twice SecretSecretSecretSecretSecret99",
         "key [redacted] leaked twice [redacted]"},
        {"http://h.example/?k=SecretSecretSecretSecretSecret99", "http://h.example/"},
        {"", ""},
    };
    // The second entry in the list of secrets is empty. Empty text matches at every position of a
    // string, so it must not lead to any replacement.
    for (const Case& k : cases) EXPECT_EQ(ReportText::Clean(k.in, {key, ""}), k.out) << k.in;
}

}  // namespace
