#pragma once
// Base of every component that draws. Holds the materials (one per submesh) shared with other renderers
// until material()/materials() makes this renderer its own copies.

#include <memory>
#include <vector>

#include "engine/base/bounds.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {

class Material;
class Camera;
struct DrawItem;
class RenderCollector;

class Renderer : public Component {
    REFLECT_ACCESS;

public:
    ~Renderer() override;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled, and its object active in the hierarchy.
    bool IsActive() const;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of the first material, made on first access (null without a material).
    Material* material();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // Own copies of every material.
    std::vector<Material*> materials();
    // The copy made by material(), if any (does not make one).
    bool HasMaterialInstance(int slot = 0) const;

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // transparent queue: higher draws later

    // World-space bounds of what it draws this frame.
    virtual Bounds bounds() const = 0;

    // Called by the render system once per frame for the camera the dynamic geometry faces (main camera).
    virtual void PrepareFrame(const Camera* /*facing*/) {}
    // Adds this renderer's draws.
    virtual void Collect(RenderCollector& out) const = 0;

    // Set by LOD groups each frame; a renderer outside the active level is skipped.
    bool lodCulled = false;

protected:
    Renderer() = default;
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    bool enabled_ = true;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

}  // namespace engine
