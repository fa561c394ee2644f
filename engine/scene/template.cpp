/*
 * Loads template files on demand and remembers the outcome for each path: a Template owning its
 * prototype scene, or null for a file that could not be read or built. Load looks in the cache
 * first, checks loading_ for recursion, then builds the hierarchy and stores it. The returned
 * pointer is borrowed and dies with Clear or the cache.
 */
#include "engine/scene/template.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_object.h"

namespace engine {

Template::Template(std::string path, std::unique_ptr<Scene> prototypes, SceneObject& root)
    : path_(std::move(path)), prototypes_(std::move(prototypes)), root_(&root) {}

// Defined here because destroying prototypes_ needs the complete Scene type, which the header only
// declares.
Template::~Template() = default;

TemplateCache::TemplateCache() = default;
TemplateCache::~TemplateCache() = default;

void TemplateCache::Clear() {
    templates_.clear();
}

const Template* TemplateCache::Load(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const std::string key(path);
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("Template '{}': no engine is running", key);
        return nullptr;
    }
    // A path stays in loading_ while its build runs. This null is not cached, as the outer load
    // has yet to store its result.
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        Log::Error("Template '{}' contains itself", key);
        return nullptr;
    }
    nlohmann::json document;
    std::string error;
    if (!ReadJsonFile(engine->ContentPath(key), document, error)) {
        Log::Error("Template '{}': {}", key, error);
        templates_[key] = nullptr;
        return nullptr;
    }
    loading_.push_back(key);
    auto prototypes = std::make_unique<Scene>(key, key, -1);
    // Transform::SetParent compares this flag to keep prototypes and scene objects apart.
    prototypes->prototypes_ = true;
    SceneBuilder builder(*engine, key);
    SceneObject* root = builder.BuildTemplate(document, *prototypes);
    loading_.pop_back();
    if (root == nullptr) {
        templates_[key] = nullptr;
        return nullptr;
    }
    auto t = std::make_unique<Template>(key, std::move(prototypes), *root);
    const Template* result = t.get();
    templates_[key] = std::move(t);
    return result;
}

}  // namespace engine
