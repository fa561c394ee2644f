#include "core/helpers/string_compression.h"

#include "core/helpers/base64.h"
#include "core/helpers/compression_utility.h"

#include <cstring>
#include <span>

std::string StringCompression::Compress(std::string_view input) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    return Base64Encode(CompressionUtility::Compress(bytes));
}

std::optional<std::string> StringCompression::Decompress(std::string_view compressedInput,
                                                         std::string* error) {
    if (compressedInput.size() > kMaxCompressedTextLength) {
        if (error) *error = "compressed text too long";
        return std::nullopt;
    }
    const auto bytes = Base64Decode(compressedInput);
    if (!bytes) {
        if (error) *error = "not Base64";
        return std::nullopt;
    }
    auto inflated = CompressionUtility::Decompress(*bytes, error);
    if (!inflated) return std::nullopt;
    std::string text(inflated->begin(), inflated->end());
    if (!IsValidUtf8(text)) {
        if (error) *error = "not UTF-8";
        return std::nullopt;
    }
    return text;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    // Plain ASCII, eight bytes at a time.
    for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            n = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            n = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}
