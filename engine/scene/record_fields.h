#pragma once

// For FieldTraits readers of plain authored records (include from .cpp files only: it pulls in the whole
// JSON library).

#include <initializer_list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/scene/reflection.h"

namespace engine {

// Reads the listed float members of a record from a JSON object; every key is optional, a present one must
// be a number.
template <class T>
bool ReadFloatMembers(T& value, const nlohmann::json& json, ReadContext& ctx,
                      std::initializer_list<std::pair<const char*, float T::*>> members) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    for (const auto& [key, member] : members) {
        const auto it = json.find(key);
        if (it == json.end()) continue;
        if (!it->is_number()) {
            ctx.error = std::string("'") + key + "' must be a number";
            return false;
        }
        value.*member = it->template get<float>();
    }
    return true;
}

}  // namespace engine
