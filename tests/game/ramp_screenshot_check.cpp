// Checks a picture of a ramp level (the README's screenshot command) for what the ramps put on screen:
// wood of the plank surfaces, grey steel of the stands, and enough variety that it is not a blank frame.
// Usage: ramp_screenshot_check FILE; exit status 0 when the picture passes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ramp_screenshot_check FILE\n");
        return 2;
    }
    std::string error;
    const auto picture = engine::Texture::LoadFromFile(argv[1], &error);
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    int wood = 0, steel = 0;
    std::set<int> shades;
    const auto& pixels = picture->pixelData();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        shades.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
        // The plank texture's browns: green well above half the red, blue well below the green.
        if (r > g + 20 && g * 100 > r * 55 && b * 100 < g * 80 && r > 60) ++wood;
        // Grey steel: channels within a few steps of each other.
        if (r > 60 && r < 200 && std::abs(r - g) < 10 && std::abs(g - b) < 12) ++steel;
    }
    std::printf("%s: %dx%d, %d wood pixels, %d steel pixels, %zu shades\n", argv[1], picture->width(),
                picture->height(), wood, steel, shades.size());
    const bool ok = wood >= 2000 && steel >= 500 && shades.size() >= 40;
    if (!ok) std::fprintf(stderr, "the picture does not show the ramp level\n");
    return ok ? 0 : 1;
}
