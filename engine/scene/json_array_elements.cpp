/*
 * Scans JSON text once, keeping open brackets on a stack and comma offsets in one list per nesting
 * depth, so a closing bracket can hand over the commas of its own array. Strings are skipped
 * whole, which keeps brackets and commas inside them from being counted. An unterminated string or
 * an unbalanced bracket discards everything found so far.
 */
#include "engine/scene/json_array_elements.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("\"[]{},"))
        table[c] = true;
    return table;
}();

// One open array or object; only arrays gather commas.
struct Open {
    std::size_t at = 0;
    bool array = false;
};

// The closing quote of the string that opens at p, or null when the text ends first.
const char* FindStringEnd(const char* p, const char* end) {
    const auto* q = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
    // With no backslash before it, the first quote ends the string. Otherwise it may be an escaped
    // one, and the slower walk below decides.
    if (q == nullptr || std::memchr(p + 1, '\\', static_cast<std::size_t>(q - p - 1)) == nullptr) return q;
    for (q = p + 1; q < end; ++q) {
        if (*q == '\\') {
            ++q;  // whatever it escapes
        } else if (*q == '"') {
            return q;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<LargeArray> FindLargeArrays(std::string_view text, std::size_t minBytes) {
    std::vector<LargeArray> found;
    std::vector<Open> open;
    std::vector<std::vector<std::size_t>> commas;  // one list per depth, kept for its capacity
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        while (p < end && !kStructural[static_cast<unsigned char>(*p)])
            ++p;
        if (p == end) break;
        const std::size_t at = static_cast<std::size_t>(p - begin);
        switch (*p) {
            case '"': {
                const char* q = FindStringEnd(p, end);
                if (q == nullptr) return {};
                // Leaves p on the closing quote; the loop's own increment then steps past it, so
                // it is not taken for an opening quote.
                p = q;
                break;
            }
            case '[':
            case '{':
                open.push_back({at, *p == '['});
                if (commas.size() < open.size()) commas.resize(open.size());
                // In [[1,2],[3]] the second inner array reuses the list of the first, whose comma
                // would otherwise be reported again.
                commas[open.size() - 1].clear();
                break;
            case ']':
            case '}': {
                if (open.empty()) return {};
                const Open o = open.back();
                std::vector<std::size_t>& list = commas[open.size() - 1];
                open.pop_back();
                // Both brackets count: [1,2] at offset 0 closes at 4, so its size is 4 + 1 - 0 = 5
                // bytes.
                if (o.array && at + 1 - o.at >= minBytes) found.push_back({o.at, at, std::move(list)});
                break;
            }
            default:  // ','
                if (!open.empty() && open.back().array) commas[open.size() - 1].push_back(at);
                break;
        }
    }
    if (!open.empty()) return {};
    // Arrays are recorded as they close, inner before outer: [[1],[2]] yields offsets 1, 5, 0,
    // sorted here to 0, 1, 5.
    std::sort(found.begin(), found.end(),
              [](const LargeArray& a, const LargeArray& b) { return a.open < b.open; });
    return found;
}

}  // namespace engine
