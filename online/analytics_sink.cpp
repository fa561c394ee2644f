#include "online/analytics_sink.h"

#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/private_files.h"
#include "engine/base/date_time.h"
#include "engine/base/log.h"
#include "services/core/bounded_json.h"

namespace {

bool writeFailureLogged = false;

std::string Now() {
    return engine::DateTime::UtcNow().ToIso8601();
}

}  // namespace

std::filesystem::path AnalyticsSink::Path() {
    return engine::Application::PersistentDataPath() / kFileName;
}

void AnalyticsSink::Append(std::string_view event, std::string_view parameter, std::string_view value) {
    // Members in the order the file documents; each text made valid UTF-8 and escaped.
    const auto quoted = [](std::string_view text) {
        return services::DumpJson(nlohmann::json(std::string(text)));
    };
    const std::string line = "{\"time\":" + quoted(Now()) + ",\"event\":" + quoted(event) +
                             ",\"parameter\":" + quoted(parameter) + ",\"value\":" + quoted(value) + "}\n";
    // A new sink is the player's alone (0600); anything but a regular file in its place fails at once.
    std::string error;
    if (!engine::AppendToFile(Path(), line, &error) && !writeFailureLogged) {
        writeFailureLogged = true;
        engine::Log::Error("Analytics sink not writable: " + error);
    }
}

std::vector<nlohmann::json> AnalyticsSink::ReadEvents() {
    std::vector<nlohmann::json> events;
    const std::optional<std::string> text = engine::ReadFileToString(Path());
    if (!text) return events;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json event;
        if (services::ParseJsonBounded(line, event) && event.is_object()) events.push_back(std::move(event));
    }
    return events;
}
