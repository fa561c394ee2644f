#include "core/helpers/json_helpers.h"

#include "engine/base/log.h"

void JsonHelpers::ReportReadFailure(std::string_view json, std::string_view error) {
    engine::Log::Info(json);
    engine::Log::Error("Error getting json: " + std::string(error));
}

void JsonHelpers::ReportResourceFailure(std::string_view fileName, std::string_view error) {
    engine::Log::Error("Error getting json: " + std::string(error) + ", " + std::string(fileName));
}
