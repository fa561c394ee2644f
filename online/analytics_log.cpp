#include "online/analytics_log.h"

#include <fstream>

#include "engine/app/application.h"
#include "engine/base/log.h"

namespace {
bool writeFailureLogged = false;

std::string OneLine(std::string_view field) {
    std::string out(field);
    for (char& c : out) {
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
        line += '\t';
        line += OneLine(f);
    }
    line += '\n';
    std::ofstream out(Path(), std::ios::app | std::ios::binary);
    if (out) out << line;
    if (!out && !writeFailureLogged) {
        writeFailureLogged = true;
        engine::Log::Error("Analytics log not writable: " + Path().string());
    }
}

std::vector<std::string> AnalyticsLog::ReadLines() {
    std::vector<std::string> lines;
    std::ifstream in(Path(), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
