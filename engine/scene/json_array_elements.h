#pragma once

// Engine-internal: where the elements of a document's large JSON arrays lie in its text, found in one pass
// without parsing, so that runs of elements can be read apart.

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

struct LargeArray {
    std::size_t open = 0;             // offset of its '['
    std::size_t close = 0;            // offset of the bracket that closes it
    std::vector<std::size_t> commas;  // offsets of the commas between its own elements
};

// The arrays of at least minBytes (brackets included), in the order they open. Empty when a string does not
// end or the brackets do not balance. On text that is not valid JSON it may find anything, so a reader of
// the parts still checks each part.
std::vector<LargeArray> FindLargeArrays(std::string_view text, std::size_t minBytes);

}  // namespace engine
