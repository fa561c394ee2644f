// Checks a picture the game's --showcase wrote: square of the given size, with a subject clearly apart from
// the background (the corner's colour) over a fair part of it, and not everywhere.
// Usage: thumbnail_check FILE SIZE; exit status 0 when the picture passes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: thumbnail_check FILE SIZE\n");
        return 2;
    }
    std::string error;
    const auto picture = engine::Texture::LoadFromFile(argv[1], &error);
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const engine::Color32 corner = picture->GetPixel32(0, 0);
    int subject = 0;
    std::set<int> shades;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            const engine::Color32 c = picture->GetPixel32(x, y);
            shades.insert((c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16);
            if (std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 30)
                ++subject;
        }
    }
    const int area = picture->width() * picture->height();
    std::printf("%s: %dx%d, %d of %d pixels show the subject, %zu shades\n", argv[1], picture->width(),
                picture->height(), subject, area, shades.size());
    const bool ok = picture->width() == size && picture->height() == size && subject > area / 10 &&
                    subject < area * 95 / 100 && shades.size() >= 12;
    if (!ok) std::fprintf(stderr, "the picture does not show one model on its background\n");
    return ok ? 0 : 1;
}
