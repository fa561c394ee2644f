#pragma once

// Engine-internal: reading scene files, whose "objects" array of a large scene is parsed on several
// threads.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Parses a scene document; the result (or the error) is what ParseJsonDocument gives. When the text is an
// object with one "objects" array of many elements, the elements are parsed on several threads.
bool ParseSceneDocument(std::string_view text, nlohmann::json& out, std::string& error);

// Reads and parses a scene file; false with a reason ("file not found", "not valid JSON: ...").
bool ReadSceneDocument(const std::string& fullPath, nlohmann::json& out, std::string& error);

}  // namespace engine
