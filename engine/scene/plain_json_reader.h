#pragma once

// Engine-internal: a strict reader of plain JSON (strings of ASCII from the space up, two-character escapes)
// that builds the values nlohmann's parser builds for the same text, or gives up on anything else so that the
// caller can parse the text the usual way. Large arrays are read in runs of elements on several threads.

#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/json_array_elements.h"

namespace engine {

class PlainJsonReader {
public:
    // Arrays of this many bytes or more may be read in runs on other threads.
    static constexpr std::size_t kSplitBytes = 64 * 1024;

    // split: whether large arrays may be read on other threads (off when one core is all there is).
    explicit PlainJsonReader(std::string_view text, bool split = true);

    // The whole text as one value; false when the text is not plain JSON or this reader is unsure of it.
    bool Read(nlohmann::json& out);

private:
    static constexpr int kMaxDepth = 128;

    bool At(char c) const { return p_ < end_ && *p_ == c; }
    void SkipSpace();

    bool Value(nlohmann::json& out, int depth);
    // A value with the white space around it.
    bool SpacedValue(nlohmann::json& out, int depth);
    bool Word(const char* word, std::size_t n, nlohmann::json& out, nlohmann::json value);
    bool Object(nlohmann::json& out, int depth);
    bool Array(nlohmann::json& out, int depth);
    // The large array that opens at p_, if one does and it has elements to share out.
    const LargeArray* LargeArrayHere();
    bool ArrayInRuns(const LargeArray& array, nlohmann::json& out, int depth);
    // The whole text as count values with commas between them, elements of an array at depth.
    bool Elements(nlohmann::json* out, std::size_t count, int depth);
    bool String(std::string& out);
    bool Number(nlohmann::json& out);

    const char* const begin_;
    const char* p_;
    const char* end_;
    // One per depth up to kMaxDepth, all made at the start so that none moves while a shallower one is in
    // use.
    std::vector<std::vector<nlohmann::json>> buffers_;
    std::vector<LargeArray> large_;  // in the order they open
    std::size_t nextLarge_ = 0;      // the next one the reader can reach
};

}  // namespace engine
