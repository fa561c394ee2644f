#pragma once

// For FieldTraits readers of plain authored records (include from .cpp files only: it pulls in the whole
// JSON library).

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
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

// One member of a record for ReadRecord: its key in content and where it lives.
template <class T, class F>
struct RecordMember {
    const char* key;
    F T::*member;
};
template <class T, class F>
RecordMember<T, F> Member(const char* key, F T::*member) {
    return {key, member};
}

// Reads a record from a JSON object, each member through its own FieldTraits. Every key is optional; an
// unknown key or a bad value is refused with the key named, so that a misspelt field is a content error,
// and the record is then left as it was.
template <class T, class... F>
bool ReadRecord(T& value, const nlohmann::json& json, ReadContext& ctx, RecordMember<T, F>... members) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!((it.key() == members.key) || ...)) {
            ctx.error = "unknown field '" + it.key() + "'";
            return false;
        }
    }
    T read = value;
    auto readOne = [&](const auto& m) {
        const auto it = json.find(m.key);
        if (it == json.end()) return true;
        using Field = std::remove_reference_t<decltype(read.*(m.member))>;
        if (FieldTraits<Field>::Read(read.*(m.member), *it, ctx)) return true;
        ctx.error = std::string(m.key) + ": " + ctx.error;
        return false;
    };
    if (!(readOne(members) && ...)) return false;
    value = std::move(read);
    return true;
}

}  // namespace engine
