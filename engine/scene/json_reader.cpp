#include "engine/scene/json_reader.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

bool ParseJsonDocument(std::string_view text, json& out, std::string& error) {
    try {
        out = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& fullPath, json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "file not found";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJsonDocument(text.str(), out, error);
}

}  // namespace engine
