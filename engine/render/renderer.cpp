/*
 * Keeps a renderer listed in the render registry and manages its material slots. Enabling the
 * component adds it and disabling or destroying it removes it, while IsActive() separately tests
 * the current flag and hierarchy state. materials_ and instanced_ run in parallel: a set flag
 * means the slot already holds this renderer's own clone, so material() and materials() reuse it
 * until a shared setter clears the flag.
 */
#include "engine/render/renderer.h"

#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

// The registry is handed a raw pointer, so the entry must go here even if the disable callback
// never ran.
Renderer::~Renderer() {
    RenderRegistry::Remove(RenderRegistry::renderers(), this);
}

bool Renderer::IsActive() const {
    return enabled_ && gameObject().activeInHierarchy();
}

void Renderer::OnComponentEnable() {
    RenderRegistry::Add(RenderRegistry::renderers(), this);
}
void Renderer::OnComponentDisable() {
    RenderRegistry::Remove(RenderRegistry::renderers(), this);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

// Replaces slot 0 only, leaving other slots and their flags alone; an empty list grows to one
// slot.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    instanced_.resize(materials_.size(), false);
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        // With the flag cleared, the next material() clones the new material instead of handing
        // out the shared one for editing.
        instanced_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), false);
}

Material* Renderer::material() {
    instanced_.resize(materials_.size(), false);  // content may have set the list directly
    if (materials_.empty() || !materials_[0]) return nullptr;
    if (!instanced_[0]) {
        std::shared_ptr<Material> copy = materials_[0]->Clone();
        copy->instance = true;
        if (copy->name.find(" (Instance)") == std::string::npos) copy->name += " (Instance)";
        materials_[0] = std::move(copy);
        instanced_[0] = true;
    }
    return materials_[0].get();
}

// Empty slots stay in the result as null, so indexes match the material slots.
std::vector<Material*> Renderer::materials() {
    instanced_.resize(materials_.size(), false);
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!materials_[i]) {
            out.push_back(nullptr);
            continue;
        }
        if (!instanced_[i]) {
            std::shared_ptr<Material> copy = materials_[i]->Clone();
            copy->instance = true;
            copy->name += " (Instance)";
            materials_[i] = std::move(copy);
            instanced_[i] = true;
        }
        out.push_back(materials_[i].get());
    }
    return out;
}

// The flag list can be shorter than the material list; a slot beyond its end counts as not
// instanced.
bool Renderer::HasMaterialInstance(int slot) const {
    return slot >= 0 && slot < static_cast<int>(instanced_.size()) && instanced_[static_cast<size_t>(slot)];
}

}  // namespace engine
