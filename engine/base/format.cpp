/*
 * Expands a format string in one left-to-right pass, using type-erased appenders paired by index
 * with their arguments.
 */
#include "engine/base/format.h"

namespace engine::format_detail {

void AppendFormatted(std::string& out, std::string_view fmt,
                     void (*const* appenders)(std::string&, const void*), const void* const* args,
                     std::size_t count) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        const char c = fmt[i];
        // Doubled braces are tested before "{}", so "{{}}" prints "{}" and uses up no argument.
        if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '}' && next < count) {
            appenders[next](out, args[next]);
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
}

}  // namespace engine::format_detail
