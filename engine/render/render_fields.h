#pragma once
// Content forms of render assets and module settings, for reflected fields (see render_fields.cpp for the
// JSON shapes). A mesh, material, texture or sprite named by path is loaded once per engine and shared.

#include <memory>

#include "engine/render/lod_group.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/reflection.h"

namespace engine {

#define TB_RENDER_FIELD_TRAITS(T)                                                         \
    template <>                                                                           \
    struct FieldTraits<T> {                                                               \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_RENDER_FIELD_TRAITS(std::shared_ptr<Mesh>);
TB_RENDER_FIELD_TRAITS(std::shared_ptr<Material>);
TB_RENDER_FIELD_TRAITS(std::shared_ptr<Texture>);
TB_RENDER_FIELD_TRAITS(std::shared_ptr<Sprite>);
TB_RENDER_FIELD_TRAITS(MinMaxCurve);
TB_RENDER_FIELD_TRAITS(ParticleBurst);
TB_RENDER_FIELD_TRAITS(ParticleSystem::MainModule);
TB_RENDER_FIELD_TRAITS(ParticleSystem::EmissionModule);
TB_RENDER_FIELD_TRAITS(ParticleSystem::ShapeModule);
TB_RENDER_FIELD_TRAITS(ParticleSystem::ColorOverLifetimeModule);
TB_RENDER_FIELD_TRAITS(ParticleSystem::SizeOverLifetimeModule);
#undef TB_RENDER_FIELD_TRAITS

template <>
struct FieldTraits<LOD> {
    static bool Read(LOD& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(LOD& copy, const LOD& original, CloneContext& ctx) {
        copy.screenRelativeTransitionHeight = original.screenRelativeTransitionHeight;
        FieldTraits<std::vector<Ref<Renderer>>>::Clone(copy.renderers, original.renderers, ctx);
    }
};

// Builds a mesh, material or sprite from its JSON object form (shapes in render_fields.cpp).
std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& json, std::string& error);
std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& json, std::string& error);

}  // namespace engine
