// The window's options on the command line, and the clear errors for options given to the
// wrong kind of run.
#include <gtest/gtest.h>

#include "app/desktop/RunDesktop.h"
#include "app/jobs/CommandLine.h"

namespace {

// Passes argument lists straight to CommandLine::Parse and looks at the results: the error text,
// the DesktopAppOptions that DesktopOptionsFrom makes of a parsed line, and the usage text. A bad
// line is reported through the error field, which is empty when the line is accepted. The tests
// share no state and can run in any order.
TEST(WindowCommandLineTest, WindowOptionsAndTheirErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;  // empty: accepted
    };
    // A size that is well formed but refused, such as 100x100, gets the same message as a
    // malformed one, while 320x240 passes. A missing value and an empty one after "=" have
    // different messages.
    const Case cases[] = {
        {{}, ""},
        {{"--midi-in", "raw:/dev/midi1", "--window-size", "1600x900", "--software-renderer"}, ""},
        {{"--midi-in=Digital Piano", "--screenshot", "a.png", "--at", "3", "--quit-after", "4"},
         ""},
        {{"--song", "s.json", "--window-size=320x240"}, ""},
        {{"--window-size", "1600"}, "--window-size must be WIDTHxHEIGHT"},
        {{"--window-size", "100x100"}, "--window-size must be WIDTHxHEIGHT"},
        {{"--window-size", "1280x720x"}, "--window-size must be WIDTHxHEIGHT"},
        {{"--window-size", "x720"}, "--window-size must be WIDTHxHEIGHT"},
        {{"--quit-after", "-1"}, "--quit-after must be a number"},
        {{"--midi-in"}, "--midi-in needs a value"},
        {{"--midi-in="}, "--midi-in needs a device"},
        {{"--headless", "--midi-in", "raw:/dev/midi1"}, "--midi-in goes with the window"},
        {{"--headless", "--play", "--window-size", "800x600"},
         "--window-size goes with the window"},
        {{"--headless", "--play", "--quit-after", "3"}, "--quit-after goes with the window"},
        {{"--play"}, "--play goes with --headless"},
        {{"--flow", "performance"}, "--flow goes with --headless"},
        {{"--render-audio", "x.wav"}, "--render-audio goes with --headless"},
        {{"--autoplay"}, "--autoplay goes with --headless"},
        {{"--headless", "--play", "--autoplay", "--screenshot", "a.png"}, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::Parse(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Accepted lines need an exact comparison: searching for an empty text succeeds in any
        // string, so a wrong error would go unnoticed.
        if (c.errorPart.empty())
            EXPECT_EQ(cl.error, "") << joined;
        else
            EXPECT_NE(cl.error.find(c.errorPart), std::string::npos) << joined << "-> " << cl.error;
    }
}

TEST(WindowCommandLineTest, TheWindowGetsWhatTheOptionsSay) {
    const CommandLine cl = CommandLine::Parse({"--song", "s.json", "--midi-in", "raw:/tmp/k",
                                               "--window-size", "1600x900", "--software-renderer"});
    ASSERT_EQ(cl.error, "");
    const DesktopAppOptions o = DesktopOptionsFrom(cl);
    EXPECT_EQ(o.window.width, 1600);
    EXPECT_EQ(o.window.height, 900);
    EXPECT_TRUE(o.window.softwareRenderer);
    // No option above asks for vsync; it stays on even with the software renderer.
    EXPECT_TRUE(o.window.vsync);
    EXPECT_EQ(o.song, "s.json");
    EXPECT_EQ(o.midiIn, "raw:/tmp/k");
    // With no arguments the defaults show, here a 1280x720 window and no MIDI device.
    const DesktopAppOptions plain = DesktopOptionsFrom(CommandLine::Parse({}));
    EXPECT_EQ(plain.window.width, 1280);
    EXPECT_EQ(plain.window.height, 720);
    EXPECT_FALSE(plain.window.softwareRenderer);
    EXPECT_TRUE(plain.midiIn.empty());
}

TEST(WindowCommandLineTest, HelpListsEveryOption) {
    const std::string usage = CommandLine::Usage();
    // The two spaces tie the match to the indented option list, so a mention after a single space
    // in running text does not count. A new option has to be added here by hand.
    for (const char* option :
         {"--headless", "--song", "--render-audio", "--play", "--flow", "--difficulty", "--speed",
          "--autoplay", "--report", "--screenshot", "--at", "--sample-rate", "--verbose",
          "--midi-in", "--window-size", "--software-renderer", "--quit-after", "--help"})
        EXPECT_NE(usage.find(std::string("  ") + option), std::string::npos) << option;
}

}  // namespace
