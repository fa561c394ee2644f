/*
 * Defines the order of database keys and converts a DbQuery to and from REST query parameters.
 * DbKeyLess rests on DbIntegerKey, which decides whether a key counts as a number. IsValid holds
 * the rules for combining options; FromParams applies them after reading, while ToParams writes
 * out whatever is set without checking.
 */
#include "services/database/db_query.h"

#include <charconv>
#include <limits>

namespace services {

std::optional<int> DbIntegerKey(std::string_view key) {
    std::string_view digits = key;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // Ten digits are enough for 2147483647 and always fit a long long, so the parse below cannot
    // overflow.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    // "-0" gets past the leading-zero test with its single digit. Refusing it leaves each integer
    // with exactly one spelling, so two different keys never compare as equal numbers.
    if (key == "-0") return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key must be consumed, which refuses "5a".
    if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

bool DbKeyLess(std::string_view a, std::string_view b) {
    const auto ia = DbIntegerKey(a);
    const auto ib = DbIntegerKey(b);
    if (ia && ib) return *ia < *ib;
    // Exactly one key is an integer here, and it goes first. The full order runs "-3", "2", "10",
    // "a"; "3000000000" exceeds 32 bits and is ordered as text.
    if (ia || ib) return ia.has_value();
    return a < b;
}

bool DbQuery::IsValid(std::string* error) const {
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (shallow && (orderByKey || limitToFirst || limitToLast)) return fail("shallow cannot be combined");
    if ((limitToFirst || limitToLast) && !orderByKey) return fail("limits need orderBy");
    if (limitToFirst && limitToLast) return fail("only one limit");
    if ((limitToFirst && *limitToFirst < 1) || (limitToLast && *limitToLast < 1))
        return fail("limits start at 1");
    return true;
}

std::vector<std::pair<std::string, std::string>> DbQuery::ToParams() const {
    std::vector<std::pair<std::string, std::string>> params;
    if (shallow) params.emplace_back("shallow", "true");
    // The quotes are part of the value, since the protocol expects a JSON string.
    if (orderByKey) params.emplace_back("orderBy", "\"$key\"");
    if (limitToFirst) params.emplace_back("limitToFirst", std::to_string(*limitToFirst));
    if (limitToLast) params.emplace_back("limitToLast", std::to_string(*limitToLast));
    return params;
}

std::optional<DbQuery> DbQuery::FromParams(const std::vector<std::pair<std::string, std::string>>& params,
                                           std::string* error) {
    auto fail = [&](const char* why) -> std::optional<DbQuery> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    auto readLimit = [](const std::string& text) -> std::optional<int> {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Empty text, trailing characters and numbers beyond int all give nothing. Zero and
        // negatives do parse and are refused by IsValid.
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    };
    DbQuery query;
    // A repeated name overwrites the earlier value, so the last one counts.
    for (const auto& [name, value] : params) {
        if (name == "shallow") {
            if (value != "true" && value != "false") return fail("shallow must be true or false");
            query.shallow = value == "true";
        } else if (name == "orderBy") {
            if (value != "\"$key\"") return fail("only orderBy=\"$key\" is supported");
            query.orderByKey = true;
        } else if (name == "limitToFirst" || name == "limitToLast") {
            const auto limit = readLimit(value);
            if (!limit) return fail("limits must be integers");
            (name == "limitToFirst" ? query.limitToFirst : query.limitToLast) = *limit;
        }
    }
    // Combinations are checked only after the loop, because a limit may come before the orderBy it
    // needs.
    if (!query.IsValid(error)) return std::nullopt;
    return query;
}

}  // namespace services
