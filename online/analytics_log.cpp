/*
 * Writes each analytics event as one line of tab-separated text at the end of a log file, and
 * reads the lines back.
 */
#include "online/analytics_log.h"

#include <optional>
#include <sstream>

#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/private_files.h"
#include "engine/base/log.h"

namespace {
// Limits the error to one message per run, however many writes fail.
bool writeFailureLogged = false;

std::string OneLine(std::string_view field) {
    std::string out(field);
    for (char& c : out) {
        // Tabs and line breaks separate fields and records, so inside a field each becomes a
        // space.
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}
}  // namespace

std::filesystem::path AnalyticsLog::Path() {
    return engine::Application::PersistentDataPath() / kFileName;
}

void AnalyticsLog::Append(std::string_view kind, const std::vector<std::string>& fields) {
    std::string line = OneLine(kind);
    for (const std::string& f : fields) {
        // An empty field still gets its tab, which keeps later fields in their columns.
        line += '\t';
        line += OneLine(f);
    }
    line += '\n';
    // A new log is the player's alone (0600); anything but a regular file in its place fails at once.
    std::string error;
    // The append is tried on every call; only the error message is limited.
    if (!engine::AppendToFile(Path(), line, &error) && !writeFailureLogged) {
        writeFailureLogged = true;
        engine::Log::Error("Analytics log not writable: " + error);
    }
}

std::vector<std::string> AnalyticsLog::ReadLines() {
    std::vector<std::string> lines;
    const std::optional<std::string> text = engine::ReadFileToString(Path());
    // A log that cannot be read gives an empty list, the same as an empty log.
    if (!text) return lines;
    std::istringstream in(*text);
    // The final line break does not produce an extra empty line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
