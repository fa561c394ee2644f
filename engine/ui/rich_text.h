#pragma once
// Decoding of widget strings into code points with a per-character size, for the one rich-text tag the UI
// understands: "<size=N>" (absolute, canvas units) and "<size=N%>" (relative to the enclosing size), closed
// by
// "</size>". Tags nest. A tag that is malformed or has no partner is kept as plain text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Size of one character: (absolute ? absoluteSize : baseSize) * factor.
struct RichSize {
    float absoluteSize = 0;
    bool absolute = false;
    float factor = 1;

    float Resolve(float baseSize) const { return (absolute ? absoluteSize : baseSize) * factor; }
    bool operator==(const RichSize&) const = default;
};

struct RichChar {
    uint32_t codepoint = 0;
    RichSize size;
};

// UTF-8 to code points; invalid or truncated sequences become U+FFFD, one per bad byte.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// Applies the size tags when richText is set; otherwise every character keeps the base size.
std::vector<RichChar> ParseRichText(std::string_view text, bool richText);

}  // namespace engine
