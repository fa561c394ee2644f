#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// gzip (RFC 1952) of raw bytes. No input gives no output at all, not even a header.
class CompressionUtility {
public:
    // Largest output Decompress produces; more is refused (compressed input comes from other players).
    static constexpr std::size_t kMaxInflatedBytes = 8u * 1024u * 1024u;

    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);

    // Every byte the gzip members in buffer inflate to; nothing on damaged data or past kMaxInflatedBytes,
    // with the reason in *error when given.
    static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> buffer,
                                                               std::string* error = nullptr);
};
