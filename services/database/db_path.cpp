/*
 * Checks keys, paths and JSON values before they reach a database, and turns paths into text. A
 * DbPath is a list of keys plus a validity flag, and Parse, Child and Join add to it just keys
 * that passed IsValidDbKey. The value and update checks walk the JSON recursively and count depth
 * from the root of the database, so the path's own length uses up part of kMaxDbDepth.
 */
#include "services/database/db_path.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "services/core/text_safety.h"

namespace services {

bool IsValidDbKey(std::string_view key) {
    if (key.empty() || key.size() > 768) return false;
    for (char c : key) {
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') return false;
    }
    return !HasControlCharacters(key) && IsValidUtf8(key);
}

std::optional<DbPath> DbPath::Parse(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // One slash is forgiven at either end, a second is not: "/a/" parses as "a", while "//a" and
    // "a//" give nothing.
    if (!path.empty() && path.front() == '/') return std::nullopt;
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (!path.empty() && path.back() == '/') return std::nullopt;
    DbPath result;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view key = path.substr(0, slash);
        // An empty key fails here too, which is how "a//b" is refused. Depth is not limited here;
        // the write checks compare it with kMaxDbDepth.
        if (!IsValidDbKey(key)) return std::nullopt;
        result.segments_.emplace_back(key);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return result;
}

// Invalidity is sticky: once a bad key was given, later calls keep the path invalid. The segments
// stay those of the parent, so Depth() and Segments() mean something only after IsValid().
DbPath DbPath::Child(std::string_view key) const {
    DbPath child = *this;
    if (!IsValidDbKey(key)) {
        child.valid_ = false;
    } else if (child.valid_) {
        child.segments_.emplace_back(key);
    }
    return child;
}

DbPath DbPath::Join(const DbPath& relative) const {
    DbPath joined = *this;
    joined.valid_ = valid_ && relative.valid_;
    if (joined.valid_)
        joined.segments_.insert(joined.segments_.end(), relative.segments_.begin(), relative.segments_.end());
    return joined;
}

std::string DbPath::ToString() const {
    if (!valid_) return "(invalid path)";
    std::string out;
    for (const std::string& key : segments_) {
        // Keys are never empty, so an empty `out` can only mean the first segment.
        if (!out.empty()) out += '/';
        out += key;
    }
    return out;
}

std::string DbPath::ToUrlPath() const {
    std::string out;
    for (const std::string& key : segments_) {
        if (!out.empty()) out += '/';
        // Each key is encoded by itself, which keeps the separating slashes literal.
        out += PercentEncode(key);
    }
    return out;
}

// Compares whole segments, so "a/b" contains "a/b/c" but not "a/bc", as a text prefix test would
// claim. The root contains every valid path.
bool DbPath::Contains(const DbPath& other) const {
    if (!valid_ || !other.valid_ || segments_.size() > other.segments_.size()) return false;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i] != other.segments_[i]) return false;
    }
    return true;
}

namespace {

bool CheckValue(const nlohmann::json& value, std::size_t depth, std::string* error) {
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            // A container needs room for one more level even when it is empty: at depth 32 a
            // primitive passes and an object or array fails.
            if (depth + 1 > kMaxDbDepth) return fail("value nested too deeply");
            for (const auto& [key, child] : value.items()) {
                if (!IsValidDbKey(key)) return fail("invalid key \"" + SanitizeForLog(key, 40) + "\"");
                // The failing inner call has already written the reason.
                if (!CheckValue(child, depth + 1, error)) return false;
            }
            return true;
        case nlohmann::json::value_t::array:
            if (depth + 1 > kMaxDbDepth) return fail("value nested too deeply");
            for (const auto& child : value) {
                if (!CheckValue(child, depth + 1, error)) return false;
            }
            return true;
        case nlohmann::json::value_t::number_float:
            // JSON has no text for NaN or infinity; nlohmann would write them as null, which here
            // means deletion.
            if (!std::isfinite(value.get<double>())) return fail("numbers must be finite");
            return true;
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            return fail("not a JSON value");
        default:
            return true;
    }
}

}  // namespace

bool IsValidDbValue(const nlohmann::json& value, std::size_t pathDepth, std::string* error) {
    // CheckValue tests depth at containers only, so without this a primitive at depth 33 would
    // pass.
    if (pathDepth > kMaxDbDepth) {
        if (error != nullptr) *error = "path too deep";
        return false;
    }
    return CheckValue(value, pathDepth, error);
}

bool IsValidDbUpdate(const nlohmann::json& children, std::size_t pathDepth, std::string* error) {
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (!children.is_object()) return fail("an update must be an object of paths");
    std::vector<DbPath> paths;
    for (const auto& [key, value] : children.items()) {
        const auto relative = DbPath::Parse(key);
        if (!relative || relative->IsRoot())
            return fail("invalid update path \"" + SanitizeForLog(key, 60) + "\"");
        // Depth adds up over both paths: a base of 30 keys and a relative path of 3 give 33, which
        // is refused.
        if (!IsValidDbValue(value, pathDepth + relative->Depth(), error)) return false;
        for (const DbPath& earlier : paths) {
            // Both directions are tested because the keys may arrive in either order. Different
            // spellings of one path, such as "a" and "/a", are caught as well, since each contains
            // the other.
            if (earlier.Contains(*relative) || relative->Contains(earlier)) {
                return fail("update paths overlap: \"" + SanitizeForLog(key, 60) + "\"");
            }
        }
        paths.push_back(*relative);
    }
    return true;
}

}  // namespace services
