#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

// What a read asks of the node besides its whole value.
struct DbQuery {
    // Only the children's keys: true for a child that is an object, the value itself for a primitive.
    // Cannot be combined with ordering.
    bool shallow = false;
    // Children ordered by key (see DbKeyLess); needed for the limits.
    bool orderByKey = false;
    // The first or last n children in key order; at most one of the two, n >= 1.
    std::optional<int> limitToFirst;
    std::optional<int> limitToLast;

    bool IsPlain() const { return !shallow && !orderByKey && !limitToFirst && !limitToLast; }
    bool IsValid(std::string* error = nullptr) const;

    // The REST query parameters, values not yet percent-encoded.
    std::vector<std::pair<std::string, std::string>> ToParams() const;
    // Reads them back; unknown names are ignored by the caller, bad values give nothing.
    static std::optional<DbQuery> FromParams(const std::vector<std::pair<std::string, std::string>>& params,
                                             std::string* error = nullptr);
};

// Key order: keys that are 32-bit integers come first, by value; the rest follow by their bytes.
bool DbKeyLess(std::string_view a, std::string_view b);

// The value of a key that is a 32-bit integer in its plain decimal form ("0", "17", "-3"; not "01").
std::optional<int> DbIntegerKey(std::string_view key);

}  // namespace services
