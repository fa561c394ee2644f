/*
 * Checks text measuring, line layout and rich-text parsing directly, with no scene or frames.
 * Expected widths and heights are built from the default font's own metrics, so the tests hold
 * whatever its glyphs measure. ParseRichText gives one entry per visible character along with its
 * size rule, and LayoutText turns such text into glyphs and lines inside the box set by
 * TextSettings. The escaping test joins the two halves of the parser's contract: authored tags
 * work, and names put between them stay literal.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

// Sets just the font size and the box; wrapping, alignment and the other settings keep their
// defaults unless a test changes them.
TextSettings Box(float w, float h, int size = 20) {
    TextSettings s;
    s.fontSize = size;
    s.extents = {w, h};
    return s;
}

TEST(FontTest, MeasuresLinearlyWithoutRasterising) {
    Font* f = Font::Default();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(Font::DefaultBold(), nullptr);
    EXPECT_GT(f->Advance('W', 20), f->Advance('i', 20));
    // Exact doubling means that the advance is not rounded to whole pixels at either size.
    EXPECT_FLOAT_EQ(f->Advance('A', 40), 2 * f->Advance('A', 20));
    EXPECT_GT(Font::DefaultBold()->Advance('A', 20), f->Advance('A', 20));
    LogCapture log;
    EXPECT_EQ(Font::Load("/no/such/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("/no/such/font.ttf"));
}

TEST(TextLayoutTest, WrapsAtSpacesAndTruncatesLinesThatDoNotFit) {
    Font* f = Font::Default();
    const float line = f->LineHeight(20);
    TextSettings s = Box(1000, line * 2.5f);
    s.fontSize = 20;
    // Width for "aaaa aaaa" but not "aaaa aaaa aaaa".
    const float word = f->Advance('a', 20) * 4, space = f->Advance(' ', 20);
    // Two words and the space between them fit with half a space to spare, so a third word cannot.
    s.extents.x = word * 2 + space * 1.5f;
    const TextLayout l = LayoutText("aaaa aaaa aaaa aaaa aaaa", s);
    // Five words at two per line need three lines, and this count includes lines that are not
    // kept. The box is 2.5 lines high, so two remain.
    EXPECT_EQ(l.totalLineCount, 3);
    ASSERT_EQ(l.lines.size(), 2u);  // the third line would pass the bottom
    // Spaces are not counted as glyphs, hence 4 + 4 = 8. The line's width does include the inner
    // space but not the one where the line breaks.
    EXPECT_EQ(l.lines[0].glyphCount, 8);
    EXPECT_NEAR(l.lines[0].width, word * 2 + space, 1e-3);

    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText("aaaa aaaa aaaa aaaa aaaa", s).lines.size(), 3u);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LayoutText("aaaa aaaa aaaa aaaa aaaa", s).lines.size(), 1u);
    // A word longer than the line breaks between characters.
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout broken = LayoutText("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", s);
    EXPECT_GT(broken.lines.size(), 1u);
    int glyphs = 0;
    for (const LaidOutLine& ln : broken.lines) {
        EXPECT_LE(ln.width, s.extents.x + 1e-3);
        glyphs += ln.glyphCount;
    }
    // The sum over the lines shows that no letter is lost or repeated at a break.
    EXPECT_EQ(glyphs, 32);
}

TEST(TextLayoutTest, AlignsLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float left;       // expected x of the first glyph, as a share of the free width
        float topOffset;  // share of the free height above the line
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 1},
                          {TextAnchor::UpperRight, 1, 0},
                          {TextAnchor::LowerLeft, 0, 1}};
    Font* f = Font::Default();
    for (const Case& c : cases) {
        TextSettings s = Box(300, 100);
        s.alignment = c.anchor;
        const TextLayout l = LayoutText("Hi", s);
        ASSERT_EQ(l.lines.size(), 1u);
        const float freeW = 300 - l.lines[0].width, freeH = 100 - l.lines[0].height;
        EXPECT_NEAR(l.glyphs[0].position.x, freeW * c.left, 1e-3) << static_cast<int>(c.anchor);
        const float top = 100 - freeH * c.topOffset;
        EXPECT_NEAR(l.lines[0].baseline, top - f->Ascender(20), 1e-3) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s = Box(200, 60);
    s.resizeTextForBestFit = true;
    // The limits are left wide open, so the box alone decides the size.
    s.resizeTextMinSize = 0;
    s.resizeTextMaxSize = 1000;
    for (const char* text : {"Go", "Level complete", "A much longer label that has to wrap over lines"}) {
        const TextLayout l = LayoutText(text, s);
        const int size = l.fontSizeUsed;
        ASSERT_GT(size, 0) << text;
        EXPECT_EQ(l.totalLineCount, static_cast<int>(l.lines.size())) << text;  // nothing cut off
        // Proves that the chosen size is the largest: one step up, the same text must either lose
        // a line or grow wider than the box.
        TextSettings bigger = s;
        bigger.resizeTextForBestFit = false;
        bigger.fontSize = size + 1;
        const TextLayout over = LayoutText(text, bigger);
        EXPECT_TRUE(over.totalLineCount > static_cast<int>(over.lines.size()) || over.width > 200) << text;
    }
    // Bounded by the maximum; the minimum is used when nothing fits.
    s.resizeTextMinSize = 12;
    s.resizeTextMaxSize = 18;
    // "Go" would fit at a larger size, so the result is the maximum itself. In the 5x5 box below
    // nothing fits, and the minimum is used even though it overflows.
    EXPECT_EQ(LayoutText("Go", s).fontSizeUsed, 18);
    s.extents = {5, 5};
    EXPECT_EQ(LayoutText("Go", s).fontSizeUsed, 12);
    // A longer label fits at a smaller size.
    s.extents = {200, 60};
    s.resizeTextMaxSize = 1000;
    EXPECT_LT(LayoutText("Level complete", s).fontSizeUsed, LayoutText("Go", s).fontSizeUsed);
}

TEST(RichTextTest, SizeTagsScaleOrReplaceTheSize) {
    const auto chars = ParseRichText("a<size=50%>b<size=30>c<size=50%>d</size></size>e</size>f", true);
    std::string text;
    for (const RichChar& c : chars)
        text.push_back(static_cast<char>(c.codepoint));
    ASSERT_EQ(text, "abcdef");
    // Percentages apply to the enclosing size and plain numbers replace it: from 40, b is 20, c is
    // 30 and d is half of 30. Two closing tags then return e to 20, and the third returns f to 40.
    const float expected[] = {40, 20, 30, 15, 20, 40};
    for (size_t i = 0; i < chars.size(); ++i)
        EXPECT_FLOAT_EQ(chars[i].size.Resolve(40), expected[i]) << i;

    TextSettings s = Box(500, 100, 40);
    const TextLayout l = LayoutText("12<size=50%>s</size>", s);
    ASSERT_EQ(l.glyphs.size(), 3u);
    // Tags produce no glyphs, so index 2 is the "s", at half of 40.
    EXPECT_FLOAT_EQ(l.glyphs[2].size, 20);
}

TEST(RichTextTest, MalformedTagsAreDrawnAsText) {
    // These cover tags left open or never opened, sizes that are missing or not numbers, an
    // unsupported tag, one cut off before its bracket, and brackets that are not tags at all.
    const char* cases[] = {"<size=50%>open", "close</size>", "<size=abc>x</size>", "<size=>x</size>",
                           "<b>bold</b>",    "<size=12",     "a < b > c"};
    for (const char* text : cases) {
        const auto chars = ParseRichText(text, true);
        std::string shown;
        for (const RichChar& c : chars) {
            shown.push_back(static_cast<char>(c.codepoint));
            // A default RichSize means that no tag took effect on this character.
            EXPECT_EQ(c.size, RichSize{}) << text;
        }
        EXPECT_EQ(shown, text);
    }
    // Without rich text even a good tag is plain text.
    EXPECT_EQ(ParseRichText("<size=50%>x</size>", false).size(), 18u);
}

TEST(RichTextTest, NamesFromOutsideShowAsTyped) {
    // The cast to char keeps one byte per code point, so this helper suits ASCII text only.
    auto shown = [](const std::vector<RichChar>& chars) {
        std::string out;
        for (const RichChar& c : chars)
            out.push_back(static_cast<char>(c.codepoint));
        return out;
    };
    const char* names[] = {"<size=900%>Bob", "<size=900%>Bob</size>", "</size>Eve",
                           "a<\xE2\x81\xA0"
                           "b",
                           "<<size=1>>"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Inside an authored rich string, the escaped name keeps the label's size and all its characters.
        const auto chars = ParseRichText("<size=50%>" + EscapeRichText(name) + "</size>!", true);
        // The extra one is the "!" after the closing tag. Escaping must not add characters that
        // show up in the parsed result.
        ASSERT_EQ(chars.size(), DecodeUtf8(name).size() + 1);
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
            EXPECT_EQ(chars[i].codepoint, DecodeUtf8(name)[i]) << i;
            EXPECT_FLOAT_EQ(chars[i].size.Resolve(40), 20) << i;
        }
        // Back at 40, the "!" shows that the authored closing tag ended the authored size. A tag
        // inside the name that took effect would have upset this pairing.
        EXPECT_FLOAT_EQ(chars.back().size.Resolve(40), 40);
    }
    // A label that shows only the name reads it as plain text.
    EXPECT_EQ(shown(ParseRichText("<size=900%>Bob</size>", false)), "<size=900%>Bob</size>");
}

TEST(RichTextTest, DecodesUtf8AndReplacesBadBytes) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one.
    EXPECT_EQ(DecodeUtf8("\xC3\xA4"
                         "b"),
              (std::vector<uint32_t>{0xE4, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), (std::vector<uint32_t>{0x1F600}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));              // truncated
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // overlong
    // One replacement is given per bad byte, so three bytes give three. The parentheses matter:
    // braces would make a vector of the two values 3 and 0xFFFD.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), (std::vector<uint32_t>(3, 0xFFFD)));   // surrogate
}

}  // namespace
}  // namespace engine
