// The application's options: what each run asks for and the clear errors for what cannot be used.
#include "app/jobs/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Feeds a table of argument lists through CommandLine::Parse and checks one of two outcomes for a
// row. An accepted row must give an empty error and the expected flow, difficulty and autoplay. A
// refused row is checked by its error text alone, so its other expected strings stay empty and are
// not compared.
TEST(AppCommandLineTest, FlowOptionsAndTheirErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string flow, difficulty, autoplay;
        // Matched as a substring, so a row pins the telling part of the message and leaves the
        // rest of the wording free.
        std::string errorPart;  // empty: accepted
    };
    const Case cases[] = {
        {{"--headless", "--flow", "performance", "--autoplay=perfect"}, "performance", "", "perfect", ""},
        {{"--headless", "--flow=training", "--difficulty", "medium"}, "training", "medium", "", ""},
        {{"--headless", "--flow", "training"}, "training", "", "", ""},
        {{"--headless", "--flow", "lesson"}, "", "", "", "--flow must be performance, training or library"},
        {{"--headless", "--flow", "library", "--pick", "fur_elise"}, "library", "", "", ""},
        {{"--headless", "--flow", "performance", "--pick", "fur_elise"}, "", "", "", "--pick goes with --flow library"},
        {{"--headless", "--flow", "library", "--song", "x.json"}, "", "", "", "not --song"},
        {{"--headless", "--flow", "training", "--difficulty", "hard"}, "", "", "", "--difficulty must be easy or medium"},
        {{"--headless", "--flow", "performance", "--difficulty", "easy"}, "", "", "", "--difficulty goes with --flow training"},
        {{"--headless", "--flow", "training", "--autoplay"}, "", "", "", "--autoplay goes with the on-screen piano"},
        {{"--headless", "--flow", "performance", "--play"}, "", "", "", "two different runs"},
        {{"--headless", "--flow"}, "", "", "", "--flow needs a value"},
        {{"--headless", "--flow", "performance", "--report", "-"}, "", "", "", "--report - would mix the file"},
        {{"--headless", "--play", "--screenshot=-"}, "", "", "", "--screenshot - would mix the file"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::Parse(c.args);
        if (c.errorPart.empty()) {
            // Prints the last argument to identify the failing row, which is why a row needs at
            // least one argument.
            EXPECT_EQ(cl.error, "") << c.args.back();
            EXPECT_EQ(cl.flow, c.flow);
            EXPECT_EQ(cl.difficulty, c.difficulty);
            EXPECT_EQ(cl.autoplay, c.autoplay);
        } else {
            // find returns npos when the text is absent, so an empty error fails here too.
            EXPECT_NE(cl.error.find(c.errorPart), std::string::npos) << "got: " << cl.error;
        }
    }
}

}  // namespace
