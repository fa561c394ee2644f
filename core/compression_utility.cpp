/*
 * Packs bytes into gzip format and unpacks them again with zlib. Empty input gives empty output in
 * both directions without starting a stream. Decompress collects its output in fixed chunks up to
 * kMaxInflatedBytes and reports failure as nullopt, with a text if the caller passed an error
 * string.
 */
#include "core/compression_utility.h"

#include <zlib.h>

#include <array>

namespace {

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

}  // namespace

std::vector<std::uint8_t> CompressionUtility::Compress(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    if (data.empty()) return out;
    // The zeroed allocator fields make zlib use its default memory functions.
    z_stream zs{};
    // 15 + 16: gzip framing around the deflate stream.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Growing may move the buffer, so next_out is set again, just behind the bytes already
        // written.
        if (zs.avail_out == 0) {
            const std::size_t used = out.size();
            out.resize(used * 2);
            zs.next_out = out.data() + used;
            zs.avail_out = static_cast<uInt>(out.size() - used);
        }
        // Z_FINISH returns Z_OK while output space is lacking and Z_STREAM_END when done, which
        // ends the loop.
        rc = deflate(&zs, Z_FINISH);
    }
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::optional<std::vector<std::uint8_t>> CompressionUtility::Decompress(std::span<const std::uint8_t> buffer,
                                                                        std::string* error) {
    std::vector<std::uint8_t> out;
    if (buffer.empty()) return out;
    z_stream zs{};
    // 15 + 16 accepts gzip framing only; zlib-wrapped or raw deflate data fails.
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
        // Checked before the insert, so out never grows past the limit; a size exactly at the
        // limit passes.
        if (out.size() + produced > kMaxInflatedBytes) {
            SetError(error, "inflated data too large");
            ok = false;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        // The end of one member is the end of the data only if no input remains. inflateReset
        // keeps the input position, and the next member's bytes are appended to the same output.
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
        // Each pass offers an empty chunk, so Z_BUF_ERROR means that the input ran out before the
        // stream ended.
        SetError(error, rc == Z_BUF_ERROR ? "truncated gzip data" : (zs.msg ? zs.msg : "damaged gzip data"));
        ok = false;
        break;
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}
