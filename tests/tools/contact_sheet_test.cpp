// The contact sheet keeps the shots' order and proportions, labels each tile and leaves a missing shot dark.
#include <gtest/gtest.h>

#include <memory>

#include "tools/contact_sheet/sheet.h"

namespace {

std::shared_ptr<engine::Texture> Shot(engine::Color32 c) {
    auto t = std::make_shared<engine::Texture>(64, 36);
    t->Fill(c);
    return t;
}

// A pixel of the sheet counted from its top-left corner.
engine::Color32 At(const engine::Texture& sheet, int x, int y) {
    return sheet.GetPixel32(x, sheet.height() - 1 - y);
}

// Ink pixels of the label in the corner of the tile at (left, top).
int LabelInk(const engine::Texture& sheet, int left, int top) {
    int ink = 0;
    for (int y = top; y < top + 21; ++y)
        for (int x = left; x < left + 27; ++x)
            ink += At(sheet, x, y).g == 220 ? 1 : 0;
    return ink;
}

}  // namespace

TEST(ContactSheet, TilesTheShotsInOrderWithTheirLabels) {
    const engine::Color32 red(200, 0, 0, 255), blue(0, 0, 200, 255);
    const auto sheet = MakeContactSheet({{"1", Shot(red)}, {"2", nullptr}, {"3B", Shot(blue)}}, 2, 64);
    // Two columns of 64 x 36 tiles (the shots' proportions) with 4-pixel gaps: two rows.
    ASSERT_EQ(sheet->width(), 4 + 2 * 68);
    ASSERT_EQ(sheet->height(), 4 + 2 * 40);
    EXPECT_EQ(At(*sheet, 4 + 60, 4 + 30).r, 200) << "the first shot in the top-left tile";
    const engine::Color32 empty = At(*sheet, 72 + 60, 4 + 30);
    EXPECT_LT(empty.r, 80) << "a missing shot leaves a dark tile";
    EXPECT_EQ(empty.r, empty.g);
    EXPECT_EQ(At(*sheet, 4 + 60, 44 + 30).b, 200) << "the third shot starts the second row";
    // 3 x 5 glyphs drawn three times their size: "1" has 8 dots, "3B" 11 and 10.
    EXPECT_EQ(LabelInk(*sheet, 4, 4), 8 * 9);
    EXPECT_EQ(LabelInk(*sheet, 4, 44), 21 * 9);
}
