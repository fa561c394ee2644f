/*
 * Turns UTF-8 text into code points that each carry a size. ParseRichText decodes first, then
 * makes two passes over the code points: one finds well-formed size tags and pairs them, the other
 * emits characters while a stack holds the size in force. EscapeRichText works on the raw bytes
 * beforehand and relies on the second pass to drop the joiner it inserts, so its output belongs
 * only in text parsed with richText on.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/base/unicode.h"

namespace engine {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const std::optional<std::uint32_t> cp = NextUtf8CodePoint(text, i);
        if (cp) {
            // On success NextUtf8CodePoint has already moved i past the sequence; only the failure
            // branch steps by hand, which keeps the loop from stalling on a bad byte.
            out.push_back(*cp);
        } else {
            out.push_back(0xFFFD);  // one replacement a bad byte
            ++i;
        }
    }
    return out;
}

namespace {

constexpr uint32_t kTagBreak = 0x2060;  // WORD JOINER

// Positions count code points, not bytes, so they index the decoded array directly.
struct Tag {
    size_t begin = 0;  // index of '<' in the code point array
    size_t end = 0;    // one past '>'
    bool closing = false;
    float value = 0;
    bool percent = false;
};

// Recognises "<size=N>", "<size=N%>" or "</size>" starting at cps[i].
std::optional<Tag> ReadTag(const std::vector<uint32_t>& cps, size_t i) {
    static constexpr std::string_view kOpen = "<size=";
    static constexpr std::string_view kClose = "</size>";
    auto matches = [&](std::string_view word) {
        if (i + word.size() > cps.size()) return false;
        for (size_t k = 0; k < word.size(); ++k) {
            uint32_t c = cps[i + k];
            // Folds ASCII capitals only, so "<SIZE=20>" matches as well.
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            if (c != static_cast<unsigned char>(word[k])) return false;
        }
        return true;
    };
    if (matches(kClose)) return Tag{i, i + kClose.size(), true, 0, false};
    if (!matches(kOpen)) return std::nullopt;
    size_t j = i + kOpen.size();
    std::string number;
    // The number stops at 16 characters; a longer one leaves a digit where '%' or '>' must stand,
    // and the tag is refused.
    while (j < cps.size() && ((cps[j] >= '0' && cps[j] <= '9') || cps[j] == '.') && number.size() < 16) {
        number.push_back(static_cast<char>(cps[j]));
        ++j;
    }
    if (number.empty()) return std::nullopt;
    bool percent = false;
    if (j < cps.size() && cps[j] == '%') {
        percent = true;
        ++j;
    }
    if (j >= cps.size() || cps[j] != '>') return std::nullopt;
    float value = 0;
    // The whole number must be consumed: "1.2.3" passes the scan above but from_chars stops at the
    // second dot, so the tag stays text.
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return Tag{i, j + 1, false, value, percent};
}

}  // namespace

std::vector<RichChar> ParseRichText(std::string_view text, bool richText) {
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    std::vector<RichChar> out;
    out.reserve(cps.size());
    if (!richText) {
        for (uint32_t c : cps)
            out.push_back({c, {}});
        return out;
    }

    // First pass: find well-formed tags and pair them; unpaired ones stay literal.
    std::vector<Tag> tags;
    for (size_t i = 0; i < cps.size();) {
        if (cps[i] == '<') {
            if (auto tag = ReadTag(cps, i)) {
                tags.push_back(*tag);
                i = tag->end;
                continue;
            }
        }
        ++i;
    }
    std::vector<bool> active(tags.size(), false);
    std::vector<size_t> open;
    // A closing tag takes the nearest open one. In "<size=10><size=20>x</size>" the inner pair
    // becomes active and "<size=10>" is shown as typed.
    for (size_t t = 0; t < tags.size(); ++t) {
        if (!tags[t].closing) {
            open.push_back(t);
        } else if (!open.empty()) {
            active[open.back()] = true;
            active[t] = true;
            open.pop_back();
        }
    }

    // Second pass: emit characters, skipping active tags and tracking the size stack.
    std::vector<RichSize> stack{RichSize{}};
    size_t nextTag = 0;
    for (size_t i = 0; i < cps.size();) {
        while (nextTag < tags.size() && tags[nextTag].begin < i)
            ++nextTag;
        // An inactive tag falls through and is emitted one character at a time; its entry is
        // skipped once i has passed its start.
        if (nextTag < tags.size() && tags[nextTag].begin == i && active[nextTag]) {
            const Tag& tag = tags[nextTag];
            if (tag.closing) {
                if (stack.size() > 1) stack.pop_back();
            } else {
                RichSize s = stack.back();
                if (tag.percent) {
                    // Percentages multiply: at base size 20, two nested 50% tags give factor 0.25
                    // and size 5. An absolute size restarts the factor at 1, so 50% inside
                    // "<size=30>" gives 15.
                    s.factor *= tag.value / 100.0f;
                } else {
                    s = RichSize{tag.value, true, 1};
                }
                stack.push_back(s);
            }
            i = tag.end;
            continue;
        }
        out.push_back({cps[i], stack.back()});
        // An escaped '<' (see EscapeRichText): the joiner after it was only there to keep it from a tag.
        if (cps[i] == '<' && i + 1 < cps.size() && cps[i + 1] == kTagBreak) ++i;
        ++i;
    }
    return out;
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(c);
        // Testing single bytes is enough, because in UTF-8 the byte '<' does not occur inside a
        // multi-byte sequence.
        if (c == '<') out += "\xE2\x81\xA0";  // U+2060 in UTF-8
    }
    return out;
}

}  // namespace engine
