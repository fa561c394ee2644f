#pragma once
// CPU-side image with an optional GPU copy. Row 0 is the bottom row (uv v = 0), as GL samples it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/gpu_resource.h"

namespace engine {

enum class TextureFormat { RGBA8, R8 };  // R8: drawn as white with alpha = R (glyph atlases)
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipmaps = false);

    std::string name;
    // Read at upload: after changing them on an uploaded texture, call Apply().
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }

    // Raw rows, bottom first, tightly packed. Call Apply() after writing through pixelData().
    std::vector<uint8_t>& pixelData() { return pixels_; }
    const std::vector<uint8_t>& pixelData() const { return pixels_; }
    // Out-of-range coordinates are clamped; R8 reads as (255, 255, 255, r) and writes the alpha.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Resizes and clears to transparent black.
    void Reinitialize(int width, int height);
    // Marks the pixels changed; the backend uploads them before the next draw that uses the texture.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // PNG (or any format stb_image reads) from a file or memory; null with a message in *error on failure.
    // Greyscale files load as R8 when asR8, else everything becomes RGBA8.
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path, std::string* error = nullptr,
                                                 bool asR8 = false);
    static std::shared_ptr<Texture> LoadFromMemory(const uint8_t* data, size_t size,
                                                   std::string* error = nullptr, bool asR8 = false);
    bool SavePNG(const std::string& path) const;

    static const std::shared_ptr<Texture>& White();  // 1x1 opaque white

    mutable std::unique_ptr<GpuResource> gpu;

private:
    int width_;
    int height_;
    TextureFormat format_;
    bool mipmaps_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
