#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

constexpr float kFitSlack = 0.001f;

bool IsBlank(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x3000;
}

struct Measured {
    uint32_t cp;
    float size;
    float advance;
};

struct LineSpan {
    size_t begin, end;  // character range, line feed excluded
    float width;        // trailing blanks excluded
    float maxSize;
};

// Measures every character at one base size.
std::vector<Measured> Measure(Font& font, const std::vector<RichChar>& chars, float base) {
    std::vector<Measured> out;
    out.reserve(chars.size());
    for (const RichChar& c : chars) {
        const float size = std::max(0.0f, c.size.Resolve(base));
        float adv = 0;
        if (c.codepoint == '\t') {
            adv = font.Advance(' ', size) * 4;
        } else if (c.codepoint != '\n' && c.codepoint != '\r') {
            adv = font.Advance(c.codepoint, size);
        }
        out.push_back({c.codepoint, size, adv});
    }
    return out;
}

float KernBetween(Font& font, const Measured& a, const Measured& b) {
    if (a.size != b.size || IsBlank(a.cp) || IsBlank(b.cp)) return 0;
    return font.Kerning(a.cp, b.cp, b.size);
}

float SpanWidth(Font& font, const std::vector<Measured>& m, size_t begin, size_t end) {
    while (end > begin && IsBlank(m[end - 1].cp))
        --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        w += m[i].advance;
        if (i > begin) w += KernBetween(font, m[i - 1], m[i]);
    }
    return w;
}

std::vector<LineSpan> BreakLines(Font& font, const std::vector<Measured>& m, float baseSize, bool wrap,
                                 float maxWidth) {
    std::vector<LineSpan> lines;
    auto finish = [&](size_t begin, size_t end) {
        float maxSize = 0;
        for (size_t i = begin; i < end; ++i)
            maxSize = std::max(maxSize, m[i].size);
        // An empty line takes the size of its line feed, or the base size at the very end.
        if (begin == end) maxSize = end < m.size() ? m[end].size : baseSize;
        lines.push_back({begin, end, SpanWidth(font, m, begin, end), maxSize});
    };

    size_t begin = 0;
    float width = 0;
    size_t lastBreak = SIZE_MAX;  // index just after a blank run: where the next line may start
    for (size_t i = 0; i < m.size(); ++i) {
        const Measured& c = m[i];
        if (c.cp == '\n') {
            finish(begin, i);
            begin = i + 1;
            width = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        const float kern = i > begin ? KernBetween(font, m[i - 1], c) : 0.0f;
        if (wrap && !IsBlank(c.cp) && i > begin && width + kern + c.advance > maxWidth + kFitSlack) {
            size_t next = (lastBreak != SIZE_MAX && lastBreak > begin) ? lastBreak : i;
            finish(begin, next);
            begin = next;
            width = SpanWidth(font, m, begin, i + 1);
            lastBreak = SIZE_MAX;
            continue;
        }
        width += kern + c.advance;
        if (IsBlank(c.cp)) {
            size_t j = i + 1;
            if (j >= m.size() || !IsBlank(m[j].cp)) lastBreak = j;
        }
    }
    finish(begin, m.size());
    return lines;
}

struct Block {
    std::vector<LineSpan> lines;
    std::vector<float> heights;
    float height = 0;
    float width = 0;
};

Block BuildBlock(Font& font, const std::vector<Measured>& m, const TextSettings& s, float base) {
    Block b;
    b.lines = BreakLines(font, m, base, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.extents.x);
    for (const LineSpan& l : b.lines) {
        const float h = font.LineHeight(l.maxSize) * s.lineSpacing;
        b.heights.push_back(h);
        b.height += h;
        b.width = std::max(b.width, l.width);
    }
    return b;
}

bool Fits(const Block& b, const TextSettings& s) {
    return b.height <= s.extents.y + kFitSlack && b.width <= s.extents.x + kFitSlack;
}

Font& FontOf(const TextSettings& s) {
    if (s.font) return *s.font;
    return *Font::Default();
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings) {
    TextLayout out;
    if (!settings.font && !Font::Default()) return out;
    Font& font = FontOf(settings);
    const std::vector<RichChar> chars = ParseRichText(text, settings.richText);

    int size = std::max(0, settings.fontSize);
    if (settings.resizeTextForBestFit) {
        const int hi = std::max(0, settings.resizeTextMaxSize);
        int lo = std::clamp(settings.resizeTextMinSize, 0, hi);
        // Largest size that fits; the smallest allowed when none does. Fitting shrinks as size grows.
        int best = lo;
        int a = lo, z = hi;
        while (a <= z) {
            const int mid = a + (z - a) / 2;
            const Block b = BuildBlock(font, Measure(font, chars, static_cast<float>(mid)), settings,
                                       static_cast<float>(mid));
            if (Fits(b, settings)) {
                best = mid;
                a = mid + 1;
            } else {
                z = mid - 1;
            }
        }
        size = best;
    }
    out.fontSizeUsed = size;

    const float base = static_cast<float>(size);
    const std::vector<Measured> m = Measure(font, chars, base);
    const Block block = BuildBlock(font, m, settings, base);
    out.totalLineCount = static_cast<int>(block.lines.size());

    size_t kept = block.lines.size();
    float keptHeight = block.height;
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        keptHeight = 0;
        while (kept < block.lines.size() &&
               keptHeight + block.heights[kept] <= settings.extents.y + kFitSlack) {
            keptHeight += block.heights[kept];
            ++kept;
        }
    }
    out.height = keptHeight;

    const int anchor = static_cast<int>(settings.alignment);
    const int column = anchor % 3, row = anchor / 3;
    float top = settings.extents.y;
    if (row == 1) top = settings.extents.y - (settings.extents.y - keptHeight) * 0.5f;
    if (row == 2) top = keptHeight;

    const float ascentShare = font.Ascender(1) / std::max(1e-6f, font.Ascender(1) + font.Descender(1));
    for (size_t li = 0; li < kept; ++li) {
        const LineSpan& span = block.lines[li];
        const float h = block.heights[li];
        LaidOutLine line;
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        line.width = span.width;
        line.height = h;
        line.baseline = top - h * ascentShare;
        float x = 0;
        if (column == 1) x = (settings.extents.x - span.width) * 0.5f;
        if (column == 2) x = settings.extents.x - span.width;
        for (size_t i = span.begin; i < span.end; ++i) {
            if (i > span.begin) x += KernBetween(font, m[i - 1], m[i]);
            if (!IsBlank(m[i].cp) && m[i].cp != '\n') {
                out.glyphs.push_back({m[i].cp, m[i].size, Vector2(x, line.baseline)});
            }
            x += m[i].advance;
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.width = std::max(out.width, span.width);
        out.lines.push_back(line);
        top -= h;
    }
    return out;
}

float PreferredTextWidth(std::string_view text, const TextSettings& settings) {
    if (!settings.font && !Font::Default()) return 0;
    Font& font = FontOf(settings);
    const auto m =
        Measure(font, ParseRichText(text, settings.richText), static_cast<float>(settings.fontSize));
    TextSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return BuildBlock(font, m, s, static_cast<float>(settings.fontSize)).width;
}

float PreferredTextHeight(std::string_view text, const TextSettings& settings, float width) {
    if (!settings.font && !Font::Default()) return 0;
    Font& font = FontOf(settings);
    const auto m =
        Measure(font, ParseRichText(text, settings.richText), static_cast<float>(settings.fontSize));
    TextSettings s = settings;
    s.extents.x = width;
    return BuildBlock(font, m, s, static_cast<float>(settings.fontSize)).height;
}

}  // namespace engine
