#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services {

// Deepest path plus value nesting the database accepts.
inline constexpr std::size_t kMaxDbDepth = 32;

// A key of the database tree: 1..768 bytes of UTF-8 without '.', '$', '#', '[', ']', '/' or control
// characters, so no key can name a parent, a file suffix or a query.
bool IsValidDbKey(std::string_view key);

// A place in the database tree, built from checked keys. A path built with a bad key is invalid, and
// every database operation refuses an invalid path with InvalidArgument; so paths can be chained from
// outside values without testing each step.
class DbPath {
public:
    // The root.
    DbPath() = default;

    // "a/b/c" (a leading or trailing '/' is allowed; "" and "/" are the root). Nothing for a bad key or
    // an empty segment.
    static std::optional<DbPath> Parse(std::string_view path);

    DbPath Child(std::string_view key) const;
    DbPath Join(const DbPath& relative) const;

    bool IsValid() const { return valid_; }
    bool IsRoot() const { return valid_ && segments_.empty(); }
    std::size_t Depth() const { return segments_.size(); }
    const std::vector<std::string>& Segments() const { return segments_; }

    // "a/b/c", "" for the root, "(invalid path)" for an invalid one; for logs and storage.
    std::string ToString() const;
    // The segments percent-encoded and joined by '/'.
    std::string ToUrlPath() const;
    // True when this path is `other` or lies above it.
    bool Contains(const DbPath& other) const;

    bool operator==(const DbPath& other) const = default;

private:
    std::vector<std::string> segments_;
    bool valid_ = true;
};

// A value the database can store at a path of `pathDepth` keys: object keys are valid keys, numbers are
// finite, no binary values, and the nesting fits kMaxDbDepth.
bool IsValidDbValue(const nlohmann::json& value, std::size_t pathDepth, std::string* error = nullptr);

// The children of a multi-path update: an object whose keys are relative paths, none inside another.
bool IsValidDbUpdate(const nlohmann::json& children, std::size_t pathDepth, std::string* error = nullptr);

}  // namespace services
