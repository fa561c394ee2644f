#pragma once
// Shader kind plus named properties. Renderers share a material until someone asks for their own copy
// (Renderer::material()).

#include <map>
#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/vector2.h"

namespace engine {

class Texture;

// Lit: diffuse with the directional light, ambient, shadows and fog. Unlit: colour x texture x vertex colour,
// fogged. Transparent: lit, alpha blended, drawn after opaques back to front. Particle: unlit, alpha blended,
// no depth writes. Sky: unlit, unfogged, drawn behind everything and from both sides (a dome is seen from
// inside); its "_Offset" scrolls the main texture in u. A sky material with a "_HorizonColor" colour is a
// gradient by the view direction from "_BottomColor" through it to "_TopColor", with a sun disc of
// "_SunColor" and "_SunSize" degrees (radius, default 2.5) where the directional light comes from, the band
// at the horizon taking the fog colour by "_HorizonFog" (0..1) while fog is on, and the main texture, if
// any, over it by its alpha (clouds).
// Every fogged kind reads "_FogScale" (a float, 1 when unset): the fog takes the fragment as that times as
// far as it is, so that far scenery keeps some colour inside the fog's end (0.5: half as far). Every kind
// also reads "_LayerByUV2" (a float: when non-zero the secondary texture, tinted by "_Color", blends in by
// the second texture channel's y, a layer weight, instead of its own alpha) and the part colours
// "_PartsColorR", "_PartsColorG", "_PartsColorB", "_PartsColorA" (when any is set, the vertex colour's
// r, g, b and a channels weigh these four colours instead of tinting directly).
enum class ShaderKind { Lit, Unlit, Transparent, Particle, Sky };

struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
};

class Material {
public:
    Material() = default;
    explicit Material(ShaderKind kind, std::string materialName = {});

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    bool instance = false;  // made by Renderer::material() as a per-renderer copy

    // "_Color"
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // "_MainTex"
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 v) { SetTextureOffset("_MainTex", v); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 v) { SetTextureScale("_MainTex", v); }

    // A property exists when the shader kind declares it or it was set on this material. Every kind declares
    // "_Color", "_MainTex" and "_SecondaryTex"; Sky also declares "_Offset".
    bool HasProperty(const std::string& property) const;

    Color GetColor(const std::string& property) const;  // white when unset
    void SetColor(const std::string& property, Color c);
    float GetFloat(const std::string& property) const { return GetFloat(property, 0.0f); }
    float GetFloat(const std::string& property, float unset) const;
    void SetFloat(const std::string& property, float v);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, Vector2 v);
    Vector2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, Vector2 v);

    // Opaque kinds draw before the sky, transparent kinds after it.
    bool IsTransparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Particle; }

    std::unique_ptr<Material> Clone() const { return std::make_unique<Material>(*this); }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, TextureSlot>& textures() const { return textures_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, TextureSlot> textures_;
};

}  // namespace engine
