// Which addresses count as absolute web addresses, the log-safe form of an address, and the
// default opener that opens nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/device/UrlOpener.h"

namespace {

using sdk::UrlOpener;
using sdk::WebScheme;

// Feeds a table of addresses to the validator, once with its default schemes and once limited to
// https, then checks the log form and the installed opener. The validator and the log form are
// called as static functions and need no opener. Current and SetCurrent share one process-wide
// pointer, so the last test has to remove its recorder itself. The test for the default opener
// relies on nothing being installed when it starts.
struct AddressCase {
    const char* url;
    bool web;    // accepted as http or https
    bool https;  // accepted when only https is allowed
};

// A plain http row is the only kind where the two flags differ. Several rows sit on either side of
// a limit: port 65535 passes while 0, 99999 and an empty port fail, and "%20" passes while "%zz"
// and the cut-off "%2" fail. Bytes outside ASCII are refused, even as valid UTF-8.
const AddressCase kAddresses[] = {
    {"https://discord.gg/clavora", true, true},
    {"HTTPS://Example.COM/Path?q=1&r=2#top", true, true},
    {"http://example.com", true, false},
    {"http://127.0.0.1:8080/a", true, false},
    {"https://[::1]:443/", true, true},
    {"https://example.com/a%20b", true, true},
    {"https://example.com:65535", true, true},
    {"market://details?id=com.clavora.piano", false, false},
    {"javascript:alert(1)", false, false},
    {"file:///etc/passwd", false, false},
    {"ftp://example.com/", false, false},
    {"mailto:team@example.com", false, false},
    {"//example.com/path", false, false},
    {"example.com", false, false},
    {"https:/example.com", false, false},
    {"https://", false, false},
    {"https:///path", false, false},
    {"https://exa mple.com", false, false},
    {"https://example.com/a b", false, false},
    {"https://example.com/\n", false, false},
    {"https://example.com/\t", false, false},
    {"https://example.com/\x7f", false, false},
    {"https://example.com/\xc3\xa9", false, false},
    {"https://example.com/\"onclick", false, false},
    {"https://example.com/<script>", false, false},
    {"https://user@evil.example/", false, false},
    {"https://example.com:0/", false, false},
    {"https://example.com:99999/", false, false},
    {"https://example.com:/", false, false},
    {"https://exa_mple.com/", false, false},
    {"https://example..com/", false, false},
    {"https://example.com/%zz", false, false},
    {"https://example.com/%2", false, false},
    {" https://example.com", false, false},
    {"-https://example.com", false, false},
    {"", false, false},
};

TEST(UrlOpenerTest, AbsoluteWebAddressesOnly) {
    for (const AddressCase& c : kAddresses) {
        EXPECT_EQ(UrlOpener::IsWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(UrlOpener::IsWebAddress(c.url, WebScheme::HttpsOnly), c.https) << c.url;
    }
}

TEST(UrlOpenerTest, EmbeddedNulIsNotAnAddress) {
    // The length 22 is 20 characters of address, the NUL and the "x". Read as a C string it would
    // end after the valid first 20, so the check must look at the full length.
    const std::string withNul("https://example.com/\0x", 22);
    EXPECT_FALSE(UrlOpener::IsWebAddress(withNul));
}

TEST(UrlOpenerTest, LogSafeFormDropsQueryAndUnprintables) {
    EXPECT_EQ(UrlOpener::LogSafe("https://example.com/p?token=secret#f"), "https://example.com/p");
    // Each unprintable byte becomes one "?", so a line feed in an address cannot start a new log
    // line.
    EXPECT_EQ(UrlOpener::LogSafe("https://exa\nmple.com/\x01"), "https://exa?mple.com/?");
    const std::string longUrl = "https://example.com/" + std::string(300, 'a');
    // The input has 20 + 300 = 320 characters, and the log form limits it to 123.
    EXPECT_EQ(UrlOpener::LogSafe(longUrl).size(), 123u);
}

TEST(UrlOpenerTest, NothingInstalledOpensNothingAndWarns) {
    // Has to exist before Open is called, so that the warning is captured.
    engine::LogCapture log;
    const sdk::UrlOpenResult r = UrlOpener::Current().Open("https://example.com/");
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "No URL opener installed; not opening https://example.com/"));
}

TEST(UrlOpenerTest, InstalledOpenerIsCurrentUntilRemoved) {
    sdk::RecordingUrlOpener recorder;
    UrlOpener::SetCurrent(&recorder);
    EXPECT_TRUE(UrlOpener::Current().Open("market://details?id=a.b").opened);
    // The recorder lives on this test's stack, so it is removed before it goes away. This also
    // comes ahead of the ASSERT, which could leave the test early.
    UrlOpener::SetCurrent(nullptr);
    EXPECT_FALSE(UrlOpener::Current().Open("https://example.com/").opened);
    ASSERT_EQ(recorder.Count(), 1);
    // The second address went to the default opener, so the store link is still the last one
    // recorded.
    EXPECT_EQ(recorder.Last(), "market://details?id=a.b");
}

}  // namespace
