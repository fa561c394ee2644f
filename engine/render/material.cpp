/*
 * Stores shader properties by name in three maps for colours, floats and texture slots. Getters
 * look up without inserting and fall back to a neutral default, while setters create the entry,
 * which is also what makes HasProperty report a name the shader kind does not declare.
 */
#include "engine/render/material.h"

#include "engine/render/texture.h"

namespace engine {

Material::Material(ShaderKind kind, std::string materialName) : name(std::move(materialName)), shader(kind) {}

bool Material::HasProperty(const std::string& property) const {
    if (property == "_Color" || property == "_MainTex" || property == "_SecondaryTex") return true;
    if (property == "_Offset" && shader == ShaderKind::Sky) return true;
    // Setting just a texture's offset or scale counts too, since that creates its slot.
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color(1, 1, 1, 1) : it->second;
}

void Material::SetColor(const std::string& property, Color c) {
    colors_[property] = c;
}

// The caller's fallback tells an unset value from a stored 0.
float Material::GetFloat(const std::string& property, float unset) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? unset : it->second;
}

void Material::SetFloat(const std::string& property, float v) {
    floats_[property] = v;
}

// Null means either no slot or a slot created by its offset or scale alone.
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture;
}

// Replaces the texture only; the slot's offset and scale survive, so they can be set in either
// order.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
    textures_[property].texture = std::move(t);
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

void Material::SetTextureOffset(const std::string& property, Vector2 v) {
    textures_[property].offset = v;
}

Vector2 Material::GetTextureScale(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

void Material::SetTextureScale(const std::string& property, Vector2 v) {
    textures_[property].scale = v;
}

}  // namespace engine
