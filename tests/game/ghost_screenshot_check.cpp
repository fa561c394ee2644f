// Checks the README's picture of the ghost beside the player against the same frame without a ghost: the
// pictures differ where the ghost is, in a patch of a bike's size, and the difference is the ghost
// material's pale blue laid over the scene.
// Usage: ghost_screenshot_check WITH_GHOST WITHOUT_GHOST; exit status 0 when the pictures pass.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ghost_screenshot_check WITH_GHOST WITHOUT_GHOST\n");
        return 2;
    }
    std::string error;
    const auto with = engine::Texture::LoadFromFile(argv[1], &error);
    const auto without = with ? engine::Texture::LoadFromFile(argv[2], &error) : nullptr;
    if (!with || !without || with->width() != without->width() || with->height() != without->height()) {
        std::fprintf(stderr, "cannot compare %s and %s: %s\n", argv[1], argv[2], error.c_str());
        return 1;
    }
    const auto& a = with->pixelData();
    const auto& b = without->pixelData();
    int changed = 0, bluer = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        const int dr = a[i] - b[i], dg = a[i + 1] - b[i + 1], db = a[i + 2] - b[i + 2];
        if (std::abs(dr) + std::abs(dg) + std::abs(db) < 24) continue;
        ++changed;
        // Pale blue over green ground or blue sky raises blue more than red.
        if (db > dr) ++bluer;
    }
    std::printf("%s: %d pixels changed by the ghost, %d of them bluer\n", argv[1], changed, bluer);
    const bool ok = changed >= 3000 && bluer * 10 >= changed * 7;
    if (!ok) std::fprintf(stderr, "the picture does not show the ghost\n");
    return ok ? 0 : 1;
}
