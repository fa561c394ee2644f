/*
 * Reads whole files into strings, with named JSON resources looked up under one changeable root
 * folder.
 */
#include "core/resources.h"

#include <fstream>

namespace {

std::string& RootSlot() {
    // Created on first use, so it is ready even for callers running during static initialisation.
    static std::string root = TB_CONTENT_DIR;
    return root;
}

}  // namespace

void Resources::SetRoot(std::string folder) {
    RootSlot() = std::move(folder);
}

const std::string& Resources::Root() {
    return RootSlot();
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    return ReadWholeFile(Root() + "/" + std::string(name) + ".json");
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size < 0 || static_cast<std::size_t>(size) > maxBytes) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), size)) return std::nullopt;
    return text;
}
