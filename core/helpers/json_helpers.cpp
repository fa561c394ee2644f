#include "core/helpers/json_helpers.h"

#include "engine/base/log.h"

namespace {

// The start of a text for the log: outside texts can be megabytes long.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 300;
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void JsonHelpers::ReportReadFailure(std::string_view json, std::string_view error) {
    engine::Log::Info(Excerpt(json));
    engine::Log::Error("Error getting json: " + Excerpt(error));
}

void JsonHelpers::ReportResourceFailure(std::string_view fileName, std::string_view error) {
    engine::Log::Error("Error getting json: " + std::string(error) + ", " + std::string(fileName));
}
