#pragma once

#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects in a JSON text, counting brackets outside strings; stops counting
// once past limit. Run before parsing so a deep document is refused before any reader walks it.
int JsonNestingDepth(std::string_view text, int limit);

}  // namespace engine
