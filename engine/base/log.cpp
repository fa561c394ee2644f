/*
 * Filters messages by level, then hands each to the innermost active capture, to stderr, or to
 * both. Captures form a linked stack through their previous_ pointers, and outer ones receive
 * nothing while an inner one is active. Writing, reading and linking share one mutex, while the
 * minimum level is a separate atomic.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// One mutex guards the capture stack and every capture's entries.
std::mutex& LogMutex() {
    // Created on first use, so logging during static initialization finds a ready mutex.
    static std::mutex m;
    return m;
}
LogCapture* g_capture = nullptr;
std::atomic<LogLevel> g_minimum{LogLevel::Info};

void WriteStderr(LogLevel level, std::string_view text) {
    std::string line;
    // The 10 extra characters fit the longest prefix: "Warning", ": " and the newline.
    line.reserve(text.size() + 10);
    line += LogLevelName(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "Info";
}

void Log::Write(LogLevel level, std::string_view text) {
    // Checked before locking, so dropped messages cost little; they do not reach captures either.
    // Relaxed order is enough because the level guards no other data.
    if (level < g_minimum.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(LogMutex());
    if (g_capture != nullptr) {
        g_capture->Record(level, text);
        if (!g_capture->echo_) return;
    }
    WriteStderr(level, text);
}

void Log::SetMinimumLevel(LogLevel level) {
    g_minimum.store(level, std::memory_order_relaxed);
}
LogLevel Log::MinimumLevel() {
    return g_minimum.load(std::memory_order_relaxed);
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(LogMutex());
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    // Captures normally end in reverse order; unlink this one wherever it sits.
    LogCapture** link = &g_capture;
    // Walking the links themselves makes removal the same assignment for the top capture and for
    // one further down.
    while (*link != nullptr && *link != this)
        link = &(*link)->previous_;
    if (*link == this) *link = previous_;
}

// Log::Write calls this with the mutex already held; locking it again here would deadlock.
void LogCapture::Record(LogLevel level, std::string_view text) {
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(LogMutex());
    // Returns a copy made under the lock, so callers can read it while other threads log.
    return entries_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(LogMutex());
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.text);
    return out;
}

// Counts entries, not occurrences; an empty fragment matches every entry.
std::size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    std::size_t n = 0;
    for (const auto& e : entries_)
        n += e.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    std::size_t n = 0;
    for (const auto& e : entries_)
        n += (e.level == level && e.text.find(fragment) != std::string::npos) ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    entries_.clear();
}

}  // namespace engine
