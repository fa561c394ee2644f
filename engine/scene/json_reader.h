#pragma once

// Engine-internal: reading content files as JSON.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Arrays and objects nested deeper than this are refused before parsing: a deep document runs the stack out
// in every reader that walks it. Scenes and templates need a few levels per object.
inline constexpr int kMaxJsonDepth = 512;

// Parses text; false with a reason ("not valid JSON: ...", "nested deeper than 512 levels").
bool ParseJsonDocument(std::string_view text, nlohmann::json& out, std::string& error);

// Reads and parses a regular file; false with a reason ("file not found", "not valid JSON: ...").
bool ReadJsonFile(const std::string& fullPath, nlohmann::json& out, std::string& error);

}  // namespace engine
