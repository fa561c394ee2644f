/*
 * Stores images as tightly packed bytes with the bottom row first, and converts to and from image
 * files that start at the top. Loading from a file reads all bytes and passes them to the memory
 * loader, which checks the header, decodes and flips the rows. Pixel writes change only the CPU
 * copy; the version counter that marks a change moves through Apply(), which Reinitialize calls
 * itself.
 */
#include "engine/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr int kMaxSide = 16384;  // refuse absurd sizes from files
}

// The pixel buffer is sized from the clamped sides and the format, so those members must stay
// declared before pixels_. A 4 x 2 RGBA8 texture gets 32 zero bytes.
Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      format_(format),
      mipmaps_(mipmaps),
      pixels_(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0) {}

// Clamping repeats the edge pixels: x = -3 reads column 0.
Color32 Texture::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::R8) return Color32(255, 255, 255, pixels_[i]);
    return Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

// Writes outside the image are dropped rather than clamped, so drawing past an edge doesn't smear
// onto the border. R8 keeps only the alpha of the colour.
void Texture::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::R8) {
        pixels_[i] = c.a;
        return;
    }
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

void Texture::Fill(Color32 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel32(x, y, c);
}

// The format is kept, and the old contents are lost even when the size stays the same.
void Texture::Reinitialize(int width, int height) {
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
    Apply();
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size, std::string* error,
                                                 bool asR8) {
    // stb_image takes the length as an int, so larger buffers are refused before the cast.
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "empty or oversized image data";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Reading just the header first rejects oversized images before memory is spent on decoding
    // them.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide) {
        if (error) *error = "unreadable image or size out of range";
        return nullptr;
    }
    // A colour file stays RGBA8 even when asR8 is set, because only a single-channel file
    // qualifies.
    const bool r8 = asR8 && channels == 1;
    const int want = r8 ? 1 : 4;
    // The last argument sets the channel count of the output, while channels still reports what
    // the file holds. Row sizes must therefore use want.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, want);
    if (pixels == nullptr) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "decode failed";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h, r8 ? TextureFormat::R8 : TextureFormat::RGBA8);
    // With h = 4, file row 0 lands in row 3 and file row 3 in row 0.
    const size_t row = static_cast<size_t>(w) * want;
    // Files store the top row first; ours is bottom first.
    for (int y = 0; y < h; ++y)
        std::memcpy(tex->pixels_.data() + (h - 1 - y) * row, pixels + y * row, row);
    // The decoded buffer belongs to stb_image and is released once its rows are copied.
    stbi_image_free(pixels);
    return tex;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, std::string* error, bool asR8) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() > (size_t{256} << 20)) break;  // far beyond any texture we ship
    }
    std::fclose(f);
    // An empty file ends up here with size 0 and fails with the memory loader's message.
    auto tex = LoadFromMemory(bytes.data(), bytes.size(), error, asR8);
    if (tex) tex->name = path;
    return tex;
}

// R8 is written as a one-channel greyscale PNG, which loads back as R8 when asR8 is set. The
// texture itself isn't flipped, only a temporary copy.
bool Texture::SavePNG(const std::string& path) const {
    const int comp = bytesPerPixel();
    const int stride = width_ * comp;
    std::vector<uint8_t> flipped(pixels_.size());  // files store the top row first
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * stride,
                    pixels_.data() + static_cast<size_t>(height_ - 1 - y) * stride, stride);
    return stbi_write_png(path.c_str(), width_, height_, comp, flipped.data(), stride) != 0;
}

// Built on first use and shared by all callers, so writing to its pixels would affect everyone
// using it.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->name = "white";
        t->Fill(Color32(255, 255, 255, 255));
        return t;
    }();
    return white;
}

}  // namespace engine
