#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// How clips find the bones of one model: a clip names a bone by its path in the shared skeleton, and the
// avatar gives the path below the animator's object where that bone sits on this body. Paths it does not
// list are used as written, so bodies on the shared skeleton need no entries.
// File form: {"name": "Female", "bones": {"Rig/Hips": "Body/Rig/Hips"}}.
class Avatar {
public:
    std::string name;
    std::map<std::string, std::string, std::less<>> bones;

    // Where the bone a clip calls clipPath sits on this body.
    const std::string& Resolve(const std::string& clipPath) const;

    // Null with *error set when the JSON is not an avatar.
    static std::shared_ptr<Avatar> FromJson(const nlohmann::json& json, std::string* error);
};

}  // namespace engine
