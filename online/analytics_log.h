#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The local sink of analytics events and statistics: one line per report, appended to
// "analytics.log" in the persistent data folder. Fields are separated by tabs; tabs and line breaks inside
// a field become spaces so that every report stays one line.
class AnalyticsLog {
public:
    static constexpr std::string_view kFileName = "analytics.log";

    // Appends "kind<TAB>field<TAB>field..." and a line break; a failed write is logged once per run and
    // the report dropped.
    static void Append(std::string_view kind, const std::vector<std::string>& fields);
    // The log file of the current persistent data folder.
    static std::filesystem::path Path();
    // Every line of the log (empty when there is none), for tests and tools.
    static std::vector<std::string> ReadLines();
};
