#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Process-wide log. Lines go to stderr ("Warning: text") unless a LogCapture is alive, in which case the
// innermost capture records them instead. Thread-safe.
class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Formatted forms, see engine::Format: Log::Info("lap {} in {} s", lap, seconds).
    template <class A, class... Rest>
    static void Info(std::string_view fmt, const A& a, const Rest&... rest) {
        Write(LogLevel::Info, Format(fmt, a, rest...));
    }
    template <class A, class... Rest>
    static void Warning(std::string_view fmt, const A& a, const Rest&... rest) {
        Write(LogLevel::Warning, Format(fmt, a, rest...));
    }
    template <class A, class... Rest>
    static void Error(std::string_view fmt, const A& a, const Rest&... rest) {
        Write(LogLevel::Error, Format(fmt, a, rest...));
    }

    // Lines below this level are dropped (default Info: nothing is dropped).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

// Records log lines while alive (innermost capture wins); for tests. Pass echo = true to also write
// them to stderr.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // Texts only, in order.
    std::vector<std::string> Lines() const;
    // Number of recorded lines whose text contains fragment (any level when level is not given).
    std::size_t Count(std::string_view fragment) const;
    std::size_t Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear();

private:
    friend class Log;
    void Record(LogLevel level, std::string_view text);

    LogCapture* previous_ = nullptr;
    bool echo_ = false;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
