#include "engine/base/gzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>

namespace engine::gzip {
namespace {

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

// One compressor per thread: setting one up allocates several hundred KB, which costs more than
// compressing a whole drive. libdeflate at this level compresses a drive's columns about as small as zlib's
// default level in a fraction of the time; its gzip members are plain RFC 1952 for any reader.
constexpr int kLevel = 6;

class Deflater {
public:
    Deflater() : compressor_(libdeflate_alloc_compressor(kLevel)) {}
    ~Deflater() {
        if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::vector<std::uint8_t> Run(std::span<const std::uint8_t> data) {
        std::vector<std::uint8_t> out;
        if (compressor_ == nullptr) return out;
        out.resize(libdeflate_gzip_compress_bound(compressor_, data.size()));
        const std::size_t written =
            libdeflate_gzip_compress(compressor_, data.data(), data.size(), out.data(), out.size());
        out.resize(written);  // 0 only if the bound was wrong: no bytes rather than damaged ones
        return out;
    }

private:
    libdeflate_compressor* compressor_;
};

}  // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data) {
    if (data.empty()) return {};
    thread_local Deflater deflater;
    return deflater.Run(data);
}

std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> buffer,
                                                    std::size_t maxBytes, std::string* error) {
    std::vector<std::uint8_t> out;
    if (buffer.empty()) return out;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        SetError(error, "inflate init failed");
        return std::nullopt;
    }
    zs.next_in = const_cast<Bytef*>(buffer.data());
    zs.avail_in = static_cast<uInt>(buffer.size());
    std::array<std::uint8_t, 16384> chunk;
    bool ok = true;
    for (;;) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - zs.avail_out;
        if (out.size() + produced > maxBytes) {
            SetError(error, "inflated data too large");
            ok = false;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            // Another gzip member follows.
            if (inflateReset(&zs) != Z_OK) {
                SetError(error, "inflate reset failed");
                ok = false;
                break;
            }
            continue;
        }
        if (rc == Z_OK) continue;
        SetError(error, rc == Z_BUF_ERROR ? "truncated gzip data" : (zs.msg ? zs.msg : "damaged gzip data"));
        ok = false;
        break;
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace engine::gzip
