#include "engine/base/gzip.h"

#include <zlib.h>

#include <array>

namespace engine::gzip {
namespace {

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

// One deflate stream per thread, reset between uses: setting one up allocates about 270 KB, which
// costs more than compressing a whole drive.
class Deflater {
public:
    Deflater() {
        ok_ = deflateInit2(&zs_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ok_) deflateEnd(&zs_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::vector<std::uint8_t> Run(std::span<const std::uint8_t> data) {
        std::vector<std::uint8_t> out;
        if (!ok_ || deflateReset(&zs_) != Z_OK) return out;
        out.resize(deflateBound(&zs_, static_cast<uLong>(data.size())) + 32);
        zs_.next_in = const_cast<Bytef*>(data.data());
        zs_.avail_in = static_cast<uInt>(data.size());
        zs_.next_out = out.data();
        zs_.avail_out = static_cast<uInt>(out.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (zs_.avail_out == 0) {
                const std::size_t used = out.size();
                out.resize(used * 2);
                zs_.next_out = out.data() + used;
                zs_.avail_out = static_cast<uInt>(out.size() - used);
            }
            rc = deflate(&zs_, Z_FINISH);
        }
        out.resize(rc == Z_STREAM_END ? zs_.total_out : 0);
        return out;
    }

private:
    z_stream zs_{};
    bool ok_ = false;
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
