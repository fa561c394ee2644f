#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Layer names of the running engine's project settings; a mask has bit n set for layer n.
struct LayerMask {
    std::uint32_t value = 0;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Unknown names are left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1u) != 0; }
};

}  // namespace engine
