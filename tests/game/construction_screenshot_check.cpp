// Checks the README's pictures of the construction levels for what their builders put on screen.
//   construction_screenshot_check terrain FILE: grass and worn dirt of the terrain, the crowd's many colours.
//   construction_screenshot_check train FILE: the locomotive's red, the box cars' brown and the sleepers.
// Exit status 0 when the picture passes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "terrain" && kind != "train") {
        std::fprintf(stderr, "usage: construction_screenshot_check terrain|train FILE\n");
        return 2;
    }
    std::string error;
    const auto picture = engine::Texture::LoadFromFile(argv[2], &error);
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    int grass = 0, dirt = 0, red = 0, brown = 0;
    std::set<int> shades;
    const auto& pixels = picture->pixelData();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        shades.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
        if (g > r + 15 && g > b + 25) ++grass;
        if (r > g + 12 && g > b + 8 && r > 80) ++dirt;
        if (r > 60 && r > 2 * g && r > 2 * b) ++red;
        if (r > g + 8 && g > b && r < 90 && r > 30) ++brown;
    }
    std::printf("%s: %dx%d, %d grass, %d dirt, %d red, %d brown pixels, %zu shades\n", argv[2],
                picture->width(), picture->height(), grass, dirt, red, brown, shades.size());
    const bool ok = kind == "terrain" ? grass >= 50000 && dirt >= 30000 && shades.size() >= 80
                                      : red >= 3000 && brown >= 3000 && shades.size() >= 40;
    if (!ok) std::fprintf(stderr, "the picture does not show the %s level\n", kind.c_str());
    return ok ? 0 : 1;
}
