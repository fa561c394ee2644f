/*
 * Turns text into Base64 of compressed bytes and back. Decompress undoes the steps of Compress in
 * reverse order, and each step can end it with an empty result and, when error is given, a reason.
 */
#include "core/helpers/string_compression.h"

#include "core/helpers/base64.h"
#include "core/helpers/compression_utility.h"
#include "engine/base/unicode.h"

#include <span>

std::string StringCompression::Compress(std::string_view input) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    return Base64Encode(CompressionUtility::Compress(bytes));
}

std::optional<std::string> StringCompression::Decompress(std::string_view compressedInput,
                                                         std::string* error) {
    // Checked before Base64Decode so that an oversized input costs no decoding or allocation; a
    // text of exactly 1,048,576 characters still passes.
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
    if (!engine::IsValidUtf8(text)) {
        if (error) *error = "not UTF-8";
        return std::nullopt;
    }
    return text;
}
