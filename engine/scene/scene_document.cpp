#include "engine/scene/scene_document.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/json_reader.h"

namespace engine {

namespace {

using nlohmann::json;

// Scenes with fewer objects than this are parsed in one piece.
constexpr std::size_t kSplitFrom = 256;
constexpr unsigned kMaxThreads = 4;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last character
};

// Finds where JSON values begin and end without building them; any doubt gives up (the whole text is
// then parsed as usual, which reports the fault).
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t pos = 0;

    void SkipSpace() {
        while (pos < text_.size() &&
               (text_[pos] == ' ' || text_[pos] == '\n' || text_[pos] == '\r' || text_[pos] == '\t'))
            ++pos;
    }
    bool At(char c) const { return pos < text_.size() && text_[pos] == c; }

    // A string token; its raw text (escapes left as they are) goes to raw.
    bool String(std::string_view& raw) {
        if (!At('"')) return false;
        const std::size_t start = ++pos;
        while (true) {
            const std::size_t quote = text_.find('"', pos);
            if (quote == std::string_view::npos) return false;
            // Escaped when an odd number of backslashes stands before it.
            std::size_t slashes = 0;
            while (quote - slashes > start && text_[quote - slashes - 1] == '\\')
                ++slashes;
            pos = quote + 1;
            if (slashes % 2 == 0) {
                raw = text_.substr(start, quote - start);
                return true;
            }
        }
    }

    // Any value: strings and brackets are followed; other tokens run to the next delimiter.
    bool Value() {
        SkipSpace();
        if (pos >= text_.size()) return false;
        const char c = text_[pos];
        if (c == '"') {
            std::string_view raw;
            return String(raw);
        }
        if (c == '{' || c == '[') {
            int depth = 0;
            while (true) {
                while (pos < text_.size() && !Structural(text_[pos]))
                    ++pos;
                if (pos >= text_.size()) return false;
                const char d = text_[pos];
                if (d == '"') {
                    std::string_view raw;
                    if (!String(raw)) return false;
                    continue;
                }
                depth += d == '{' || d == '[' ? 1 : -1;
                ++pos;
                if (depth == 0) return true;
            }
        }
        const std::size_t start = pos;
        while (pos < text_.size() && text_[pos] != ',' && text_[pos] != '}' && text_[pos] != ']' &&
               text_[pos] != ' ' && text_[pos] != '\n' && text_[pos] != '\r' && text_[pos] != '\t')
            ++pos;
        return pos > start;
    }

private:
    static bool Structural(char c) { return c == '"' || c == '{' || c == '}' || c == '[' || c == ']'; }

    std::string_view text_;
};

// The "objects" array of a top-level object and the spans of its elements.
bool FindObjects(std::string_view text, Span& array, std::vector<Span>& elements) {
    Scanner s(text);
    s.SkipSpace();
    if (!s.At('{')) return false;
    ++s.pos;
    bool found = false;
    s.SkipSpace();
    if (s.At('}')) return false;
    while (true) {
        s.SkipSpace();
        std::string_view key;
        if (!s.String(key)) return false;
        s.SkipSpace();
        if (!s.At(':')) return false;
        ++s.pos;
        s.SkipSpace();
        if (key == "objects") {
            if (found || !s.At('[')) return false;  // a second "objects" or not an array: parse as usual
            found = true;
            array.begin = s.pos++;
            s.SkipSpace();
            if (!s.At(']')) {
                while (true) {
                    s.SkipSpace();
                    const std::size_t start = s.pos;
                    if (!s.Value()) return false;
                    elements.push_back({start, s.pos});
                    s.SkipSpace();
                    if (s.At(']')) break;
                    if (!s.At(',')) return false;
                    ++s.pos;
                }
            }
            array.end = ++s.pos;
        } else if (!s.Value()) {
            return false;
        }
        s.SkipSpace();
        if (s.At('}')) break;
        if (!s.At(',')) return false;
        ++s.pos;
    }
    return found;
}

}  // namespace

bool ParseSceneDocument(std::string_view text, json& out, std::string& error) {
    Span array;
    std::vector<Span> elements;
    const unsigned threads = std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (threads < 2 || !FindObjects(text, array, elements) || elements.size() < kSplitFrom)
        return ParseJsonDocument(text, out, error);

    // The document with an empty "objects" array, and the elements in contiguous runs, one run a thread.
    std::string rest;
    rest.reserve(text.size() - (array.end - array.begin) + 2);
    rest.append(text.substr(0, array.begin)).append("[]").append(text.substr(array.end));
    std::vector<json> parsed(elements.size());
    auto parseRun = [&](std::size_t first, std::size_t last) {
        std::string ignored;
        for (std::size_t i = first; i < last; ++i) {
            const Span e = elements[i];
            if (!ParseJsonDocument(text.substr(e.begin, e.end - e.begin), parsed[i], ignored)) return false;
        }
        return true;
    };
    const std::size_t per = (elements.size() + threads - 1) / threads;
    std::vector<std::future<bool>> runs;
    for (std::size_t first = per; first < elements.size(); first += per)
        runs.push_back(
            std::async(std::launch::async, parseRun, first, std::min(first + per, elements.size())));
    bool ok = parseRun(0, std::min(per, elements.size()));
    for (std::future<bool>& r : runs)
        ok = r.get() && ok;
    std::string restError;
    if (!ok || !ParseJsonDocument(rest, out, restError) || !out.is_object())
        return ParseJsonDocument(text, out, error);
    json& objects = out["objects"];
    auto& list = objects.get_ref<json::array_t&>();
    list.reserve(parsed.size());
    std::move(parsed.begin(), parsed.end(), std::back_inserter(list));
    return true;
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
