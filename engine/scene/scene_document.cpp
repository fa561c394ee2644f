#include "engine/scene/scene_document.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/json_reader.h"

namespace engine {

namespace {

using nlohmann::json;

// Builds the values nlohmann's parser builds for the same text, or gives up on anything beyond plain
// JSON (the caller then parses the text the usual way, which also words the faults).
class PlainJsonReader {
public:
    explicit PlainJsonReader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), buffers_(kMaxDepth + 1) {}

    bool Read(json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    static constexpr int kMaxDepth = 128;

    bool At(char c) const { return p_ < end_ && *p_ == c; }
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool Value(json& out, int depth) {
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

    bool Word(const char* word, std::size_t n, json& out, json value) {
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        out = std::move(value);
        return true;
    }

    bool Object(json& out, int depth) {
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
            SkipSpace();
            if (!Value(object[key], depth)) return false;  // a repeated key keeps its last value
            SkipSpace();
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
    bool Array(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = json(json::value_t::array);
        SkipSpace();
        if (At(']')) {
            ++p_;
            return true;
        }
        if (buffers_.size() <= static_cast<std::size_t>(depth))
            buffers_.resize(static_cast<std::size_t>(depth) + 1);
        std::vector<json>& elements = buffers_[static_cast<std::size_t>(depth)];
        elements.clear();
        while (true) {
            SkipSpace();
            if (!Value(elements.emplace_back(), depth)) return false;
            SkipSpace();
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

    // Strings of printable ASCII without escapes.
    bool String(std::string& out) {
        const char* start = ++p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.assign(start, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        return false;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?; whole numbers without a sign are unsigned,
    // with one signed, others double, as nlohmann reads them (out of range: left to it).
    bool Number(json& out) {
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

    const char* p_;
    const char* end_;
    std::vector<std::vector<json>> buffers_;  // one per depth, never reallocated while in use
};

}  // namespace

bool ParseSceneDocument(std::string_view text, json& out, std::string& error) {
    json document;
    if (PlainJsonReader(text).Read(document)) {
        out = std::move(document);
        return true;
    }
    return ParseJsonDocument(text, out, error);
}

bool ReadSceneDocument(const std::string& fullPath, json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "file not found";
        return false;
    }
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return ParseSceneDocument(text, out, error);
}

}  // namespace engine
