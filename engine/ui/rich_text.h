#pragma once
// Decoding of widget strings into code points with a per-character size, for the one rich-text tag the UI
// understands: "<size=N>" (absolute, canvas units) and "<size=N%>" (relative to the enclosing size), closed
// by "</size>". Tags nest. A tag that is malformed or has no partner is kept as plain text.
//
// Text from outside (another player's name) must never be read as tags: draw it in a Text with
// supportRichText off, or pass it through EscapeRichText where it joins an authored rich string.

#include <cstdint>
#include <string>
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

// text made to show as typed inside a rich string: every '<' gets a WORD JOINER (U+2060) after it, which
// keeps it from opening a tag and which the rich-text reading drops again. For rich strings only.
std::string EscapeRichText(std::string_view text);

}  // namespace engine
