#pragma once

// Asset references in authored fields: a path under the content folder, resolved when the field is read by
// the loader registered for the asset type. An area that owns an asset type registers its loader once:
//
//   engine::AssetLoaders::Register<Mesh>([](const engine::AssetRequest& r) -> std::shared_ptr<Mesh> {
//       return BuildMeshFromFile(r.fullPath, r.error);   // null + r.error on failure
//   });
//
// and components then hold `engine::AssetRef<Mesh> mesh;` with FIELD(mesh); content writes
// "mesh": "meshes/ramp.json" (or {"asset": "meshes/ramp.json"}). Loaded assets are shared per engine and
// path; Instantiate copies the reference, not the asset.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/reflection.h"

namespace engine {

template <class A>
struct AssetRef {
    std::string path;
    std::shared_ptr<A> asset;

    A* Get() const { return asset.get(); }
    A* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

struct AssetRequest {
    std::string path;      // as written in content, relative to the content folder
    std::string fullPath;  // content folder + path
    std::string error;     // the loader's reason on failure
};

class AssetLoaders {
public:
    using Loader = std::function<std::shared_ptr<void>(AssetRequest&)>;

    template <class A>
    static void Register(std::function<std::shared_ptr<A>(AssetRequest&)> loader) {
        RegisterErased(typeid(A), [loader = std::move(loader)](AssetRequest& r) -> std::shared_ptr<void> {
            return loader(r);
        });
    }
    // The asset for path, loading it on first use within the current engine; null + error on failure.
    template <class A>
    static std::shared_ptr<A> Load(std::string_view path, std::string& error) {
        return std::static_pointer_cast<A>(LoadErased(typeid(A), path, error));
    }

    static void RegisterErased(const std::type_info& type, Loader loader);
    static std::shared_ptr<void> LoadErased(const std::type_info& type, std::string_view path,
                                            std::string& error);
};

// Per-engine store of loaded assets.
class AssetCache {
public:
    std::shared_ptr<void> Find(const std::type_info& type, std::string_view path) const;
    void Store(const std::type_info& type, std::string path, std::shared_ptr<void> asset);
    void Clear() { assets_.clear(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

namespace detail {
// A path from "path" or {"asset": "path"}; "" for null.
bool ReadAssetPath(const nlohmann::json& json, std::string& path, ReadContext& ctx);
}  // namespace detail

template <class A>
struct FieldTraits<AssetRef<A>> {
    static bool Read(AssetRef<A>& value, const nlohmann::json& json, ReadContext& ctx) {
        std::string path;
        if (!detail::ReadAssetPath(json, path, ctx)) return false;
        if (path.empty()) {
            value = {};
            return true;
        }
        std::string error;
        std::shared_ptr<A> asset = AssetLoaders::Load<A>(path, error);
        if (!asset) {
            ctx.error = "asset '" + path + "': " + error;
            return false;
        }
        value.path = std::move(path);
        value.asset = std::move(asset);
        return true;
    }
    static void Clone(AssetRef<A>& copy, const AssetRef<A>& original, CloneContext&) { copy = original; }
};

}  // namespace engine
