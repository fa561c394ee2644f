#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::gzip {

// The complete gzip stream (RFC 1952) of data, at a level that compresses about as well as zlib's default;
// no data gives no bytes at all, not even a header.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);

// Every byte the gzip members in buffer inflate to; nothing on damaged data or when the output would pass
// maxBytes, with the reason in *error when given.
std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> buffer,
                                                    std::size_t maxBytes, std::string* error = nullptr);

}  // namespace engine::gzip
