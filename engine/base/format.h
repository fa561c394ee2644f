#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/text_format.h"

namespace engine {

namespace format_detail {

template <class T>
concept HasToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};

template <class T>
void Append(std::string& out, const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<D, char>) {
        out += value;
    } else if constexpr (std::is_integral_v<D> || std::is_floating_point_v<D>) {
        // Floats take their shortest round-trip text.
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof(buf), value);
        out.append(buf, res.ptr);
    } else if constexpr (std::is_enum_v<D>) {
        Append(out, static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (HasToString<D>) {
        out += ToString(value);
    } else {
        static_assert(sizeof(D) == 0,
                      "engine::Format: no text form; give the type an ADL ToString(const T&)");
    }
}

void AppendFormatted(std::string& out, std::string_view fmt,
                     void (*const* appenders)(std::string&, const void*), const void* const* args,
                     std::size_t count);

template <class T>
void AppendErased(std::string& out, const void* p) {
    Append(out, *static_cast<const T*>(p));
}

}  // namespace format_detail

// Replaces each "{}" in fmt with the next argument's text ("{{" and "}}" give braces). Numbers use
// the shortest text that reads back the same (0.1f -> "0.1"); a type with an ADL ToString(v) prints
// that. Surplus "{}" stay as they are; surplus arguments are ignored.
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    std::string out;
    out.reserve(fmt.size() + 16 * sizeof...(Args));
    if constexpr (sizeof...(Args) == 0) {
        format_detail::AppendFormatted(out, fmt, nullptr, nullptr, 0);
    } else {
        using Fn = void (*)(std::string&, const void*);
        const Fn fns[] = {&format_detail::AppendErased<Args>...};
        const void* ptrs[] = {static_cast<const void*>(&args)...};
        format_detail::AppendFormatted(out, fmt, fns, ptrs, sizeof...(Args));
    }
    return out;
}

}  // namespace engine
