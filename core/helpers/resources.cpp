/*
 * Reads content files under one process-wide root folder; the path is built on each load, so a new
 * root affects later loads only.
 */
#include "core/helpers/resources.h"

#include "engine/app/atomic_file.h"

namespace {

std::string& RootSlot() {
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
    return engine::ReadFileToString(Root() + "/" + std::string(name) + ".json");
}
