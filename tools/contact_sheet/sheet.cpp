/*
 * Lays a list of shots out as one labelled grid texture. MakeContactSheet works out the tile
 * height and grid size, fills the background, then gives each tile either its averaged shot or a
 * flat dark rectangle. The label goes on last, over the picture. Tile and label code counts rows
 * from the top and writes through Put, the one place that turns them into the sheet's bottom-first
 * rows.
 */
#include "tools/contact_sheet/sheet.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kGap = 4;  // pixels between tiles
constexpr int kGlyphScale = 3;
const engine::Color32 kBackground(24, 24, 28, 255);
const engine::Color32 kEmptyTile(48, 48, 56, 255);
const engine::Color32 kLabelBox(0, 0, 0, 255);
const engine::Color32 kLabelInk(255, 220, 60, 255);

// 3 x 5 glyphs, one row per entry, the high bit of three the left column.
std::array<std::uint8_t, 5> Glyph(char c) {
    switch (c) {
        case '0':
            return {7, 5, 5, 5, 7};
        case '1':
            return {2, 6, 2, 2, 7};
        case '2':
            return {7, 1, 7, 4, 7};
        case '3':
            return {7, 1, 7, 1, 7};
        case '4':
            return {5, 5, 7, 1, 1};
        case '5':
            return {7, 4, 7, 1, 7};
        case '6':
            return {7, 4, 7, 5, 7};
        case '7':
            // As bits, 7 lights the full row, 1 the right column and 2 the middle one: a bar with
            // a stem that steps left.
            return {7, 1, 1, 2, 2};
        case '8':
            return {7, 5, 7, 5, 7};
        case '9':
            return {7, 5, 7, 1, 7};
        case 'B':
            return {6, 5, 6, 5, 6};
        case 'S':
            return {7, 4, 7, 1, 7};
        case 'R':
            return {6, 5, 6, 5, 5};
        // A blank glyph still takes its full advance in DrawLabel, so the characters after it keep
        // their places.
        default:
            return {0, 0, 0, 0, 0};
    }
}

// The sheet's rows go top first; the texture's row 0 is the bottom.
void Put(engine::Texture& sheet, int x, int yFromTop, engine::Color32 c) {
    // In a sheet 188 pixels high, yFromTop 0 lands on texture row 187 and yFromTop 187 on row 0.
    sheet.SetPixel32(x, sheet.height() - 1 - yFromTop, c);
}

void DrawLabel(engine::Texture& sheet, int left, int top, const std::string& text) {
    // Three glyph columns and a blank one make 12 pixels per character. The extra kGlyphScale in
    // the width is the left margin: "B12" takes 3 * 12 + 3 = 39 pixels, with 3 of box left at both
    // ends.
    const int advance = 4 * kGlyphScale;
    const int width = static_cast<int>(text.size()) * advance + kGlyphScale;
    // Seven scaled rows hold the five of a glyph and a blank one above and below. The box must
    // come before the ink, which it would otherwise cover.
    for (int y = 0; y < 7 * kGlyphScale; ++y)
        for (int x = 0; x < width; ++x)
            Put(sheet, left + x, top + y, kLabelBox);
    for (size_t i = 0; i < text.size(); ++i) {
        const std::array<std::uint8_t, 5> rows = Glyph(text[i]);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row] & (4 >> col))
                    for (int sy = 0; sy < kGlyphScale; ++sy)
                        for (int sx = 0; sx < kGlyphScale; ++sx)
                            Put(sheet,
                                left + kGlyphScale + static_cast<int>(i) * advance + col * kGlyphScale + sx,
                                top + kGlyphScale + row * kGlyphScale + sy, kLabelInk);
    }
}

// The shot shrunk into the tile by averaging the source pixels under each tile pixel.
void DrawShot(engine::Texture& sheet, int left, int top, int width, int height, const engine::Texture& shot) {
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to but not including y1 feed this tile row: 720 rows into 180 gives
        // row 1 the rows 4 to 7. For a shot smaller than the tile, the max keeps one row in the
        // range, so that n below is never zero.
        const int y0 = y * shot.height() / height, y1 = std::max(y0 + 1, (y + 1) * shot.height() / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * shot.width() / width, x1 = std::max(x0 + 1, (x + 1) * shot.width() / width);
            int r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    // Source rows bottom first, like the sheet's.
                    const engine::Color32 c = shot.GetPixel32(sx, shot.height() - 1 - sy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            }
            // The shot's alpha is not read; the tile comes out opaque.
            Put(sheet, left + x, top + y,
                engine::Color32(static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n), 255));
        }
    }
}

}  // namespace

std::shared_ptr<engine::Texture> MakeContactSheet(const std::vector<SheetTile>& tiles, int columns,
                                                  int tileWidth) {
    // columns is a divisor and a modulus below, so zero must not get past here.
    columns = std::max(1, columns);
    tileWidth = std::max(16, tileWidth);
    // Tiles keep the first shot's proportions (16:9 without one).
    int tileHeight = tileWidth * 9 / 16;
    for (const SheetTile& t : tiles) {
        if (t.shot && t.shot->width() > 0) {
            // A 1280x720 shot at width 320 gives 180. Later shots with other proportions are
            // stretched to this same height, since DrawShot maps the whole shot onto the tile.
            tileHeight = std::max(1, tileWidth * t.shot->height() / t.shot->width());
            break;
        }
    }
    const int count = static_cast<int>(tiles.size());
    // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows. With no tiles, the sheet is still
    // one background cell.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int usedColumns = std::max(1, std::min(columns, count));
    // One gap leads and one follows each tile, so 3 columns of 320 make 4 + 3 * 324 = 976 pixels.
    auto sheet = std::make_shared<engine::Texture>(kGap + usedColumns * (tileWidth + kGap),
                                                   kGap + rows * (tileHeight + kGap));
    sheet->Fill(kBackground);
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % columns) * (tileWidth + kGap);
        const int top = kGap + (i / columns) * (tileHeight + kGap);
        if (tiles[i].shot && tiles[i].shot->width() > 0 && tiles[i].shot->height() > 0) {
            DrawShot(*sheet, left, top, tileWidth, tileHeight, *tiles[i].shot);
        } else {
            for (int y = 0; y < tileHeight; ++y)
                for (int x = 0; x < tileWidth; ++x)
                    Put(*sheet, left + x, top + y, kEmptyTile);
        }
        if (!tiles[i].label.empty()) DrawLabel(*sheet, left, top, tiles[i].label);
    }
    return sheet;
}
