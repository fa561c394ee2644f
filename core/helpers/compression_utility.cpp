/*
 * Passes both directions to the engine's gzip code; Decompress adds the kMaxInflatedBytes limit,
 * so a small input cannot expand without bound.
 */
#include "core/helpers/compression_utility.h"

#include "engine/base/gzip.h"

std::vector<std::uint8_t> CompressionUtility::Compress(std::span<const std::uint8_t> data) {
    return engine::gzip::Compress(data);
}

std::optional<std::vector<std::uint8_t>> CompressionUtility::Decompress(std::span<const std::uint8_t> buffer,
                                                                        std::string* error) {
    return engine::gzip::Decompress(buffer, kMaxInflatedBytes, error);
}
