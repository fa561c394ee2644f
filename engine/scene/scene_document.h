#pragma once

// Engine-internal: reading scene files. Large scenes are plain JSON (names, numbers, nested records), which
// a strict reader of our own turns into the document faster than the general parser does.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Parses a scene document; the result (or the error) is what ParseJsonDocument gives. Text the fast reader
// is not sure of (Unicode escapes, bytes outside ASCII, numbers out of range, deep nesting, faults) is left
// to ParseJsonDocument.
bool ParseSceneDocument(std::string_view text, nlohmann::json& out, std::string& error);

// Reads and parses a scene file; false with a reason ("file not found", "not valid JSON: ...").
bool ReadSceneDocument(const std::string& fullPath, nlohmann::json& out, std::string& error);

}  // namespace engine
