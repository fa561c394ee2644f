#pragma once

// Engine-internal: reading content files as JSON.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Parses text; false with a reason ("not valid JSON: ...").
bool ParseJsonDocument(std::string_view text, nlohmann::json& out, std::string& error);

// Reads and parses a file; false with a reason ("file not found", "not valid JSON: ...").
bool ReadJsonFile(const std::string& fullPath, nlohmann::json& out, std::string& error);

}  // namespace engine
