/*
 * Finds and loads assets by type and path, and parses the path forms allowed in content. A load
 * asks the current engine's cache first, then runs the loader registered for the type and stores a
 * successful result. Loaders are process-wide while the cache belongs to the engine, so a new
 * engine reuses the registrations but not the assets.
 */
#include "engine/scene/asset_ref.h"

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"

namespace engine {

namespace {
// A function-local static exists from its first use, so registrations made during static
// initialisation work in whatever order source files start up.
std::map<std::type_index, AssetLoaders::Loader>& Loaders() {
    static std::map<std::type_index, AssetLoaders::Loader> loaders;
    return loaders;
}
}  // namespace

// Registering a type again replaces its earlier loader.
void AssetLoaders::RegisterErased(const std::type_info& type, Loader loader) {
    Loaders()[std::type_index(type)] = std::move(loader);
}

std::shared_ptr<void> AssetLoaders::LoadErased(const std::type_info& type, std::string_view path,
                                               std::string& error) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        error = "no engine is running";
        return nullptr;
    }
    if (std::shared_ptr<void> cached = engine->Assets().Find(type, path)) return cached;
    auto it = Loaders().find(std::type_index(type));
    if (it == Loaders().end()) {
        error = std::string("no loader is registered for asset type ") + type.name();
        return nullptr;
    }
    AssetRequest request;
    request.path = std::string(path);
    request.fullPath = engine->ContentPath(path);
    std::shared_ptr<void> asset = it->second(request);
    if (!asset) {
        error = request.error.empty() ? "could not be loaded" : request.error;
        // Failures aren't cached, so the next request for this path runs the loader again.
        return nullptr;
    }
    // The key is the path as written, so "a.png" and "./a.png" are loaded and stored separately.
    engine->Assets().Store(type, request.path, asset);
    return asset;
}

std::shared_ptr<void> AssetCache::Find(const std::type_info& type, std::string_view path) const {
    auto it = assets_.find({std::type_index(type), std::string(path)});
    return it != assets_.end() ? it->second : nullptr;
}

void AssetCache::Store(const std::type_info& type, std::string path, std::shared_ptr<void> asset) {
    assets_[{std::type_index(type), std::move(path)}] = std::move(asset);
}

namespace detail {
// Null succeeds with an empty path, which the field reader takes as clearing the reference; false
// means malformed input.
bool ReadAssetPath(const nlohmann::json& j, std::string& path, ReadContext& ctx) {
    path.clear();
    if (j.is_null()) return true;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    // The object form must hold exactly one key, so {"asset": "a", "x": 1} is rejected.
    if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
        path = j["asset"].get<std::string>();
        return true;
    }
    ctx.error = R"(expected an asset path "path" or {"asset": "path"})";
    return false;
}
}  // namespace detail

}  // namespace engine
