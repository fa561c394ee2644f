/*
 * Turns text or a file into a JSON document, reporting failure through a false result and a
 * reason. The file path reads the text under a size limit, then goes through the same depth check
 * and parse.
 */
#include "engine/scene/json_reader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/regular_file.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxContentFileBytes = 256u * 1024u * 1024u;

}  // namespace

bool ParseJsonDocument(std::string_view text, json& out, std::string& error) {
    if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
        // Assigned only once parsing has succeeded, so a throw leaves out unchanged.
        out = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& fullPath, json& out, std::string& error) {
    std::string why;
    const std::optional<std::string> text = ReadRegularFile(fullPath, kMaxContentFileBytes, &why);
    if (!text) {
        // Compares the exact wording of the reason; other reasons are appended to "file ".
        error = why == "does not exist" ? "file not found" : "file " + why;
        return false;
    }
    return ParseJsonDocument(*text, out, error);
}

}  // namespace engine
