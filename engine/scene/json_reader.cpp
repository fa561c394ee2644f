#include "engine/scene/json_reader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/regular_file.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxContentFileBytes = 256u * 1024u * 1024u;

// Deepest nesting of arrays and objects, counting brackets outside strings; stops once past limit.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ParseJsonDocument(std::string_view text, json& out, std::string& error) {
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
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
        error = why == "does not exist" ? "file not found" : "file " + why;
        return false;
    }
    return ParseJsonDocument(*text, out, error);
}

}  // namespace engine
