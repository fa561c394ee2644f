/*
 * Turns avatar JSON into a table from clip bone paths to paths on one body, and answers look-ups
 * in it. The loader registered during static initialisation opens and parses the file, then hands
 * the JSON to FromJson, which checks each value's type before copying it. A failure travels back
 * as a null pointer with a message in the request's error.
 */
#include "engine/anim/avatar.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/scene/asset_ref.h"

namespace engine {

const std::string& Avatar::Resolve(const std::string& clipPath) const {
    const auto it = bones.find(clipPath);
    // An unlisted path comes back as a reference to the caller's own string, so the argument must
    // outlive the result.
    return it != bones.end() ? it->second : clipPath;
}

std::shared_ptr<Avatar> Avatar::FromJson(const nlohmann::json& json, std::string* error) {
    auto fail = [error](const char* why) -> std::shared_ptr<Avatar> {
        if (error) *error = why;
        return nullptr;
    };
    if (!json.is_object()) return fail("an avatar is a JSON object");
    auto avatar = std::make_shared<Avatar>();
    if (auto n = json.find("name"); n != json.end()) {
        if (!n->is_string()) return fail("name is not text");
        avatar->name = n->get<std::string>();
    }
    if (auto b = json.find("bones"); b != json.end()) {
        if (!b->is_object()) return fail("bones is not an object of paths");
        for (auto it = b->begin(); it != b->end(); ++it) {
            if (!it->is_string()) return fail("a bone path is not text");
            avatar->bones[it.key()] = it->get<std::string>();
        }
    }
    return avatar;
}

namespace {

[[maybe_unused]] const bool kLoaderRegistered = [] {
    AssetLoaders::Register<Avatar>([](AssetRequest& r) -> std::shared_ptr<Avatar> {
        std::ifstream in(r.fullPath, std::ios::binary);
        if (!in) {
            r.error = "cannot open the file";
            return nullptr;
        }
        // With exceptions turned off by the last argument, bad text gives a discarded value,
        // tested next.
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_discarded()) {
            r.error = "not valid JSON";
            return nullptr;
        }
        auto avatar = Avatar::FromJson(json, &r.error);
        if (avatar && avatar->name.empty()) avatar->name = r.path;
        return avatar;
    });
    return true;
}();

}  // namespace

}  // namespace engine
