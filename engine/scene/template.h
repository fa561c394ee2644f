#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneObject;

// A loaded template (prefab) file: a prototype hierarchy that never goes live; Instantiate copies it.
class Template {
public:
    Template(std::string path, std::unique_ptr<Scene> prototypes, SceneObject& root);
    ~Template();

    const std::string& path() const { return path_; }
    // The prototype's root; read it, do not change it.
    SceneObject& Root() const { return *root_; }

private:
    std::string path_;
    std::unique_ptr<Scene> prototypes_;
    SceneObject* root_;
};

// Templates of one engine by content path, loaded once each.
class TemplateCache {
public:
    TemplateCache();
    ~TemplateCache();

    // The template at path (relative to the content folder), loading it on first use; null (with a log line
    // naming the file) when it is missing or malformed. A failed path is not retried.
    const Template* Load(std::string_view path);
    void Clear();

private:
    friend class SceneBuilder;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::vector<std::string> loading_;  // paths being loaded, to catch a template that contains itself
};

}  // namespace engine
