/*
 * Loads scene JSON by trying PlainJsonReader first and, if it declines the text,
 * ParseJsonDocument, which then decides the result and the error.
 */
#include "engine/scene/scene_document.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/json_reader.h"
#include "engine/scene/plain_json_reader.h"

namespace engine {

using nlohmann::json;

bool ParseSceneDocument(std::string_view text, json& out, std::string& error) {
    // A local value, so a read that stops midway leaves out untouched.
    json document;
    if (PlainJsonReader(text).Read(document)) {
        out = std::move(document);
        return true;
    }
    return ParseJsonDocument(text, out, error);
}

bool ReadSceneDocument(const std::string& fullPath, json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "file not found";
        return false;
    }
    // The file was opened at its end, so tellg gives the size; a failure, -1, becomes 0.
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the text to the bytes really read.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return ParseSceneDocument(text, out, error);
}

}  // namespace engine
