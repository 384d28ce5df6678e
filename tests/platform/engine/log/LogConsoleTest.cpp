// What reaches the console: warnings and errors by default, info lines on request, and the
// debug-log switch that silences only the info lines.
#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace {

// Logs one line of each level under the given settings and returns what reached stderr. The
// console level and the debug-log switch are global, so both are put back to Warning and true
// before returning; otherwise one case would affect the next.
std::string Logged(engine::LogLevel consoleLevel, bool debugLog) {
    engine::Log::SetConsoleLevel(consoleLevel);
    engine::Log::SetDebugLogEnabled(debugLog);
    testing::internal::CaptureStderr();
    engine::Log::Info("an info line");
    engine::Log::Warning("a warning");
    engine::Log::Error("an error");
    std::string out = testing::internal::GetCapturedStderr();
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Log::SetDebugLogEnabled(true);
    return out;
}

// The switch matters only at level Log, where turning it off removes the info line. At Warning the
// output is the same either way, and at Error the level alone drops the warning.
TEST(LogConsoleTest, TheDebugLogSwitchSilencesOnlyTheInfoLines) {
    const struct {
        engine::LogLevel level;
        bool debugLog;
        const char* console;
    } cases[] = {
        {engine::LogLevel::Warning, true, "warning: a warning\nerror: an error\n"},
        {engine::LogLevel::Log, true, "an info line\nwarning: a warning\nerror: an error\n"},
        {engine::LogLevel::Log, false, "warning: a warning\nerror: an error\n"},
        {engine::LogLevel::Warning, false, "warning: a warning\nerror: an error\n"},
        {engine::LogLevel::Error, false, "error: an error\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logged(c.level, c.debugLog), c.console) << static_cast<int>(c.level) << " " << c.debugLog;
}

TEST(LogConsoleTest, SinksHearEveryLineWhateverTheConsoleShows) {
    // Must exist before the lines are logged, since it counts them as they come.
    engine::LogCapture capture;
    (void)Logged(engine::LogLevel::Error, false);
    // Counted although both the level and the switch keep this line off the console.
    EXPECT_EQ(capture.Count(engine::LogLevel::Log), 1u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
