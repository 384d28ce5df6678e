#pragma once
// Base of the window test fixtures: one private Xvfb display for the whole suite (started once,
// it is the slow part), and UseDisplay(), which points SDL at it with the software-only, silent
// set-up of the tests, skips the test where Xvfb is not installed, and fails it where Xvfb is
// there but did not start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "XvfbDisplay.h"

namespace window_test {

class XvfbTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (XvfbDisplay::Installed()) display_ = new XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    // Call from SetUp; a skip or failure there ends the test before its body.
    static void UseDisplay() {
        if (!XvfbDisplay::Installed())
            GTEST_SKIP() << kXvfbPath << " is missing: the window tests need a virtual display";
        ASSERT_TRUE(display_ && display_->Ok()) << (display_ ? display_->Error() : "no Xvfb");
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static inline XvfbDisplay* display_ = nullptr;
};

}  // namespace window_test
