// The desktop opener starts its program with the address as one argument (no shell between),
// refuses anything that is not an absolute http(s) address, and turns the store link into the
// store's web page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log/Log.h"
#include "sdk/device/DesktopUrlOpener.h"
#include "tests/support/TempDir.h"

namespace {

using sdk::DesktopUrlOpener;

// A stand-in browser launcher that writes its first argument to <script>.out.
class DesktopUrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script = dir / "fake-xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n";
        ::chmod(script.c_str(), 0755);
        out = script.string() + ".out";
    }

    // What the launcher was given; empty when it did not write within a generous wait.
    std::string Received() {
        for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    DesktopUrlOpener Opener(std::string storePage = {}) {
        return DesktopUrlOpener(DesktopUrlOpener::Options{script.string(), std::move(storePage)});
    }

    testing_support::TempDir dir;
    std::filesystem::path script;
    std::filesystem::path out;
};

TEST_F(DesktopUrlOpenerTest, AddressReachesTheLauncherAsOneArgumentWithoutAShell) {
    // Shell syntax in an address is just text to the launcher: run by a shell, this would
    // create the file "pwned".
    const std::string url =
        "https://example.com/a?q=$(touch$IFS" + (dir / "pwned").string() + ")&r=1;x=*";
    ASSERT_TRUE(sdk::UrlOpener::IsWebAddress(url));
    auto opener = Opener();
    const sdk::UrlOpenResult r = opener.Open(url);
    EXPECT_TRUE(r.opened) << r.error;
    EXPECT_EQ(Received(), url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(DesktopUrlOpenerTest, RefusedAddressesNeverStartTheLauncher) {
    auto opener = Opener("https://store.example/app");
    engine::LogCapture log;
    for (const char* url :
         {"javascript:alert(1)", "file:///etc/passwd", "market://details?id=../x",
          "market://details?id=", "https://example.com/ x", "--help", "ftp://example.com"}) {
        const sdk::UrlOpenResult r = opener.Open(url);
        EXPECT_FALSE(r.opened) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 7u);
    // A later good address is the first thing the launcher ever sees.
    EXPECT_TRUE(opener.Open("http://example.com/ok").opened);
    EXPECT_EQ(Received(), "http://example.com/ok");
}

TEST_F(DesktopUrlOpenerTest, StoreLinkOpensTheStoreWebPage) {
    EXPECT_TRUE(DesktopUrlOpener::IsStoreLink("market://details?id=com.clavora.piano"));
    EXPECT_FALSE(DesktopUrlOpener::IsStoreLink("market://details?id=com.clavora.piano&x=1"));
    EXPECT_FALSE(DesktopUrlOpener::IsStoreLink("market://search?q=piano"));
    auto opener = Opener("https://store.example/apps/clavora");
    EXPECT_TRUE(opener.Open("market://details?id=com.clavora.piano").opened);
    EXPECT_EQ(Received(), "https://store.example/apps/clavora");
}

TEST_F(DesktopUrlOpenerTest, StoreLinkWithoutAStorePageIsRefused) {
    for (const char* page : {"", "market://details?id=x", "not a page"}) {
        auto opener = Opener(page);
        EXPECT_FALSE(opener.Open("market://details?id=com.clavora.piano").opened) << page;
    }
}

TEST_F(DesktopUrlOpenerTest, MissingLauncherIsReportedNotThrown) {
    DesktopUrlOpener opener(DesktopUrlOpener::Options{(dir / "no-such-program").string(), {}});
    engine::LogCapture log;
    const sdk::UrlOpenResult r = opener.Open("https://example.com/");
    EXPECT_FALSE(r.opened);
    EXPECT_NE(r.error.find("cannot start"), std::string::npos) << r.error;
}

}  // namespace
