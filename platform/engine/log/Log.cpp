/*
 * Passes each line to the console, if the filters allow it, and then to the sinks, which get every
 * level whatever the console settings. One shared state holds the settings and the sink list, and
 * its mutex guards both. LogCapture is itself a sink, registered for as long as it lives.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Warning;
    bool consoleEnabled = true;
    bool debugLogEnabled = true;
};

// The state is built on first use, so logging works even from the constructors of other static
// objects.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Log, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The comparison relies on LogLevel being declared from least to most severe.
        if (s.consoleEnabled && level >= s.consoleLevel && (level != LogLevel::Log || s.debugLogEnabled)) {
            // The length is passed along because a string_view need not end in a null character.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                         text.data());
        }
        sinks.reserve(s.sinks.size());
        // Sinks are copied under the lock and called after it is released, so a sink may itself
        // log or add and remove sinks without deadlocking on the mutex.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
    std::lock_guard lock(State().mutex);
    return State().consoleLevel;
}

void Log::SetDebugLogEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().debugLogEnabled = enabled;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the destructor must remove it and the
    // class cannot be copied.
    sinkId_ = Log::AddSink(
        [this](LogLevel level, std::string_view text) { entries_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

// Matches a whole line, not a part of one.
bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.text == text) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
