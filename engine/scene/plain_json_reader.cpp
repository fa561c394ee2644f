#include "engine/scene/plain_json_reader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/base/task_batch.h"
#include "engine/scene/json_array_elements.h"

namespace engine {

using nlohmann::json;

namespace {

// Runs stay under about an eighth of their array, but that limit never drops below this, so that a worker
// has more to do than it costs to hand it over.
constexpr std::size_t kMinRunBytes = 16 * 1024;

}  // namespace

PlainJsonReader::PlainJsonReader(std::string_view text, bool split)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), buffers_(kMaxDepth + 1) {
    if (split && text.size() >= kSplitBytes && TaskBatch::Threads() > 1)
        large_ = FindLargeArrays(text, kSplitBytes);
}

bool PlainJsonReader::Read(json& out) {
    return SpacedValue(out, 0) && p_ == end_;
}

void PlainJsonReader::SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

inline bool PlainJsonReader::SpacedValue(json& out, int depth) {
    SkipSpace();
    if (!Value(out, depth)) return false;
    SkipSpace();
    return true;
}

bool PlainJsonReader::Value(json& out, int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"': {
            std::string s;
            if (!String(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't':
            return Word("true", 4, out, json(true));
        case 'f':
            return Word("false", 5, out, json(false));
        case 'n':
            return Word("null", 4, out, json(nullptr));
        default:
            return Number(out);
    }
}

bool PlainJsonReader::Word(const char* word, std::size_t n, json& out, json value) {
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    out = std::move(value);
    return true;
}

bool PlainJsonReader::Object(json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;
    out = json(json::value_t::object);  // json::object() goes through an initializer list
    auto& object = out.get_ref<json::object_t&>();
    SkipSpace();
    if (At('}')) {
        ++p_;
        return true;
    }
    std::string key;
    while (true) {
        SkipSpace();
        if (!At('"') || !String(key)) return false;
        SkipSpace();
        if (!At(':')) return false;
        ++p_;
        if (!SpacedValue(object[key], depth)) return false;  // a repeated key keeps its last value
        if (At(',')) {
            ++p_;
            continue;
        }
        if (!At('}')) return false;
        ++p_;
        return true;
    }
}

// The elements gather in a buffer kept per depth, so that the array is allocated once at its size.
bool PlainJsonReader::Array(json& out, int depth) {
    if (depth > kMaxDepth) return false;
    if (const LargeArray* large = LargeArrayHere()) return ArrayInRuns(*large, out, depth);
    ++p_;
    out = json(json::value_t::array);
    SkipSpace();
    if (At(']')) {
        ++p_;
        return true;
    }
    std::vector<json>& elements = buffers_[static_cast<std::size_t>(depth)];
    elements.clear();
    while (true) {
        if (!SpacedValue(elements.emplace_back(), depth)) return false;
        if (At(',')) {
            ++p_;
            continue;
        }
        if (!At(']')) return false;
        ++p_;
        auto& array = out.get_ref<json::array_t&>();
        array.reserve(elements.size());
        std::move(elements.begin(), elements.end(), std::back_inserter(array));
        elements.clear();
        return true;
    }
}

const LargeArray* PlainJsonReader::LargeArrayHere() {
    const auto here = static_cast<std::size_t>(p_ - begin_);
    while (nextLarge_ < large_.size() && large_[nextLarge_].open < here)
        ++nextLarge_;  // inside a run another thread read
    if (nextLarge_ == large_.size() || large_[nextLarge_].open != here) return nullptr;
    const LargeArray& large = large_[nextLarge_++];
    return large.commas.empty() ? nullptr : &large;
}

// Runs of small elements go to other threads; an element as large as a run is read on this one, where
// large arrays inside it may split in their turn. Every part is checked as it is read, so text that
// FindLargeArrays misjudges fails here as it would have failed read the usual way.
bool PlainJsonReader::ArrayInRuns(const LargeArray& found, json& out, int depth) {
    const char* const start = begin_ + found.open;
    if (begin_[found.close] != ']') return false;
    const std::size_t bytes = found.close - found.open + 1;
    const std::size_t count = found.commas.size() + 1;
    // Element i lies in [first(i), last(i)) from start.
    auto first = [&](std::size_t i) {
        return i == 0 ? std::size_t{1} : found.commas[i - 1] + 1 - found.open;
    };
    auto last = [&](std::size_t i) { return (i + 1 == count ? found.close : found.commas[i]) - found.open; };
    const std::size_t runBytes = std::max(kMinRunBytes, bytes / TaskBatch::Threads());

    std::vector<json> elements(count);
    std::atomic<bool> failed = false;
    TaskBatch runs;
    bool ok = true;
    for (std::size_t i = 0; i < count && ok && !failed;) {
        if (last(i) - first(i) >= runBytes) {
            p_ = start + first(i);
            ok = SpacedValue(elements[i], depth) && p_ == start + last(i);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < count && last(j) - first(i) < runBytes && last(j) - first(j) < runBytes)
            ++j;
        const std::string_view text(start + first(i), last(j - 1) - first(i));
        runs.Add([text, slots = elements.data() + i, n = j - i, depth, &failed] {
            if (!failed && !PlainJsonReader(text, false).Elements(slots, n, depth)) failed = true;
        });
        i = j;
    }
    runs.Wait();
    ok = ok && !failed;
    if (!ok) return false;
    out = json(json::value_t::array);
    auto& array = out.get_ref<json::array_t&>();
    array.reserve(count);
    std::move(elements.begin(), elements.end(), std::back_inserter(array));
    p_ = start + bytes;
    return true;
}

bool PlainJsonReader::Elements(json* out, std::size_t count, int depth) {
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            if (!At(',')) return false;
            ++p_;
        }
        if (!SpacedValue(out[k], depth)) return false;
    }
    return p_ == end_;
}

namespace {

// The character a two-character escape stands for; 0 for a Unicode escape, which is left to the general
// parser, and for anything that is no escape.
char Unescaped(char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

}  // namespace

// Strings of ASCII from the space up, and two-character escapes.
bool PlainJsonReader::String(std::string& out) {
    const char* run = ++p_;  // where the characters not yet in out start
    out.clear();
    while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            out.append(run, p_);
            ++p_;
            return true;
        }
        if (c == '\\') {
            out.append(run, p_);
            if (++p_ == end_) return false;
            const char unescaped = Unescaped(*p_);
            if (unescaped == 0) return false;
            out.push_back(unescaped);
            run = ++p_;
            continue;
        }
        if (c < 0x20 || c >= 0x80) return false;
        ++p_;
    }
    return false;
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?; whole numbers without a sign are unsigned, with
// one signed, others double, as nlohmann reads them (out of range: left to it).
bool PlainJsonReader::Number(json& out) {
    const char* start = p_;
    const char* q = p_;
    auto digit = [&] { return q < end_ && *q >= '0' && *q <= '9'; };
    const bool negative = q < end_ && *q == '-';
    if (negative) ++q;
    if (q < end_ && *q == '0') {
        ++q;
    } else if (digit()) {
        while (digit())
            ++q;
    } else {
        return false;
    }
    bool whole = true;
    if (q < end_ && *q == '.') {
        ++q;
        if (!digit()) return false;
        while (digit())
            ++q;
        whole = false;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end_ && (*q == '+' || *q == '-')) ++q;
        if (!digit()) return false;
        while (digit())
            ++q;
        whole = false;
    }
    p_ = q;
    if (whole && negative) {
        std::int64_t v = 0;
        const auto r = std::from_chars(start, q, v);
        if (r.ec != std::errc() || r.ptr != q) return false;
        out = v;
    } else if (whole) {
        std::uint64_t v = 0;
        const auto r = std::from_chars(start, q, v);
        if (r.ec != std::errc() || r.ptr != q) return false;
        out = v;
    } else {
        double v = 0;
        const auto r = std::from_chars(start, q, v);
        if (r.ec != std::errc() || r.ptr != q) return false;
        out = v;
    }
    return true;
}

}  // namespace engine
