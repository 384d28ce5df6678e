#pragma once
// Developer log with three levels. Lines go to every installed sink; by default warnings and
// errors reach stderr. Tests install a LogCapture to read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines of this level and above go to stderr (Warning by default, Log with --verbose).
    static void SetConsoleLevel(LogLevel level);
    [[nodiscard]] static LogLevel ConsoleLevel();
    static void SetConsoleEnabled(bool enabled);
    // The app's debug-log switch: off keeps the info lines off the console; warnings and errors
    // still reach it.
    static void SetDebugLogEnabled(bool enabled);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogEntry>& Entries() const { return entries_; }
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int sinkId_ = -1;
};

}  // namespace engine
