// The thumbnails the catalogues name (tools/thumbnails renders them with the game): every one is there, a
// square PNG of the tool's size, shows something on its background and differs from every other.
#include "core/catalogues/bike_data.h"
#include "core/catalogues/item_catalogue.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kThumbnailSize = 160;

// Gathers the bikes' sprites first, then the items'. Repeated names are kept, so a sprite listed
// twice fails the distinctness test below.
std::vector<std::string> ListedSprites() {
    std::vector<std::string> sprites;
    for (const auto& bike : BikeDataStorageSO::Load().BikeDataSOsOrdered) {
        // Null bike entries and empty sprite names are passed over, so a missing name is not
        // reported here.
        if (bike && !bike->BikeSprite.empty()) sprites.push_back(bike->BikeSprite);
    }
    for (const SingleItemData& item : ItemDataAllSO::Load().GetAllItemsInAList()) {
        if (!item.ItemSprite.empty()) sprites.push_back(item.ItemSprite);
    }
    return sprites;
}

// Pixels that differ clearly from the corner's colour (the showcase's background).
int SubjectPixels(const engine::Texture& picture) {
    // This relies on the corner pixel being background; a subject reaching into it would turn the
    // count around.
    const engine::Color32 corner = picture.GetPixel32(0, 0);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const engine::Color32 c = picture.GetPixel32(x, y);
            // The three channel differences are summed: 10 in each makes 30 and does not count, 31
            // does. Alpha is ignored.
            if (std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 30) ++count;
        }
    }
    return count;
}

TEST(Thumbnails, EveryListedSpriteIsADistinctPictureOfItsSubject) {
    const std::vector<std::string> sprites = ListedSprites();
    ASSERT_GE(sprites.size(), 40u) << "seven bikes and the six slots' items";
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const std::string& sprite : sprites) {
        std::string error;
        const auto picture =
            engine::Texture::LoadFromFile(std::string(TB_CONTENT_DIR) + "/" + sprite, &error);
        // Stops at the first picture that fails to load, since it is dereferenced below.
        ASSERT_TRUE(picture) << sprite << ": " << error;
        EXPECT_EQ(picture->width(), kThumbnailSize) << sprite;
        EXPECT_EQ(picture->height(), kThumbnailSize) << sprite;
        const int shown = SubjectPixels(*picture);
        // Of 25600 pixels, more than 1280 and fewer than 24320 must differ from the background.
        EXPECT_GT(shown, kThumbnailSize * kThumbnailSize / 20) << sprite << " shows almost nothing";
        EXPECT_LT(shown, kThumbnailSize * kThumbnailSize * 95 / 100) << sprite << " has no background";
        // The whole pixel buffer is the key, so only byte-identical pictures collide. A failed
        // emplace keeps the earlier entry, which lets the message name the first sprite.
        const auto [at, fresh] = seen.emplace(picture->pixelData(), sprite);
        EXPECT_TRUE(fresh) << sprite << " is the same picture as " << at->second;
    }
}

}  // namespace
