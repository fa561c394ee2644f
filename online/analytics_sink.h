#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Where analytics events go: one JSON object per line, appended to "analytics.jsonl" in the data folder:
// {"time": "2024-02-01T12:30:00.0000000Z", "event": "gameplay", "parameter": "level_started", "value": "12"}.
class AnalyticsSink {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    // Appends one event; a failed write is logged once per run and the event dropped.
    static void Append(std::string_view event, std::string_view parameter, std::string_view value);
    // The sink of the current data folder.
    static std::filesystem::path Path();
    // Every event in the sink (none when there is no file), for tests and tools; lines that are not
    // objects are skipped.
    static std::vector<nlohmann::json> ReadEvents();
};
