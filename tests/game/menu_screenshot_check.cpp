// Checks a picture of the menu (the README's screenshot commands) for what the screen puts there: the
// garage's yellow stand rim and the blue Continue button, or on the level map the gold of lit stars and the
// blue Play button; and enough variety that it is not a blank frame.
// Usage: menu_screenshot_check garage|map FILE; exit status 0 when the picture passes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "garage" && kind != "map") {
        std::fprintf(stderr, "usage: menu_screenshot_check garage|map FILE\n");
        return 2;
    }
    std::string error;
    const auto picture = engine::Texture::LoadFromFile(argv[2], &error);
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    int gold = 0, blue = 0;
    std::set<int> shades;
    const auto& pixels = picture->pixelData();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        shades.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
        // Yellow-gold: red high, green a little lower, blue low (stars, the stand's rim, the side bar's
        // mark).
        if (r > 200 && g > 140 && g < 225 && b < 90) ++gold;
        // The buttons' blue (0.15, 0.45, 0.85).
        if (std::abs(r - 38) < 16 && std::abs(g - 115) < 20 && std::abs(b - 217) < 20) ++blue;
    }
    std::printf("%s: %dx%d, %d gold pixels, %d blue pixels, %zu shades\n", argv[2], picture->width(),
                picture->height(), gold, blue, shades.size());
    const bool ok = gold >= 1500 && blue >= 15000 && shades.size() >= 60;
    if (!ok)
        std::fprintf(stderr, "the picture does not show the %s\n", kind == "map" ? "level map" : "garage");
    return ok ? 0 : 1;
}
