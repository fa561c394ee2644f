#pragma once

#include "core/helpers/json_helpers.h"

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Compressed text: UTF-8 bytes, gzip, Base64. The empty text and the empty compressed text map to each other.
class StringCompression {
public:
    // Compressed texts come from other players; longer ones are refused unread.
    static constexpr std::size_t kMaxCompressedTextLength = 1024u * 1024u;

    static std::string Compress(std::string_view input);

    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) static std::string Compress(const T& o) {
        return Compress(JsonHelpers::Serialize(o));
    }

    // Nothing for text that is too long, not Base64, not gzip, inflates past the cap or is not UTF-8.
    static std::optional<std::string> Decompress(std::string_view compressedInput,
                                                 std::string* error = nullptr);

    template <class T>
    static std::optional<T> Decompress(std::string_view compressedInput) {
        std::optional<std::string> text = Decompress(compressedInput);
        if (!text) return std::nullopt;
        return JsonHelpers::DeserializeObject<T>(*text);
    }
};
