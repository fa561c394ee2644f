/*
 * Puts a bike model under a given transform: Spawn prefers the garage template named in the bike's
 * data, and SimpleModel builds a figure of cubes and cylinders when that template can't be had.
 * The pieces of the simple model hang on one root object, so moving or destroying the root takes
 * the whole bike along. Nothing is remembered between calls, so replacing a bike is up to the
 * caller, who has to remove the earlier model.
 */
#include "menus/tournament/lobby_bike_model.h"

#include <filesystem>
#include <memory>

#include "core/progress/bike_data_manager.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

namespace lobby_bike_model {
namespace {

engine::Color BikeColor(Bike bike) {
    switch (bike) {
        case Bike::Trial:
            return {0.2f, 0.55f, 0.9f, 1};
        case Bike::RoyalEnfield:
            return {0.15f, 0.15f, 0.18f, 1};
        case Bike::Monkey:
            return {0.95f, 0.8f, 0.2f, 1};
        case Bike::DirtBike:
            return {0.3f, 0.75f, 0.3f, 1};
        case Bike::VRod:
            return {0.6f, 0.6f, 0.65f, 1};
        case Bike::Phantom:
            return {0.55f, 0.2f, 0.7f, 1};
        default:
            // Bikes without a case of their own share this orange, so a newly added bike still
            // gets a visible colour.
            return {0.9f, 0.4f, 0.1f, 1};
    }
}

// Position and angles are relative to the parent, so they are set after the part is attached. A
// fresh material is made for each part, which lets the dark, metal and bike-coloured pieces differ
// without affecting one another.
void Part(engine::SceneObject& parent, const char* name, engine::Vector3 position, engine::Vector3 angles,
          std::shared_ptr<engine::Mesh> mesh, engine::Color color) {
    engine::SceneObject& part = engine::CreateObject(name);
    part.transform().SetParent(&parent.transform(), false);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalEulerAngles(angles);
    engine::MeshRenderer& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    auto material = std::make_shared<engine::Material>(engine::ShaderKind::Lit);
    material->SetColor(color);
    renderer.SetSharedMaterial(std::move(material));
}

// Lengthwise along the spot's forward axis, wheels turning about its right axis.
engine::SceneObject& SimpleModel(Bike bike, engine::Transform& spot) {
    engine::SceneObject& model = engine::CreateObject("LobbyBike");
    model.transform().SetParent(&spot, false);
    const engine::Color color = BikeColor(bike);
    const engine::Color dark{0.08f, 0.08f, 0.1f, 1};
    const engine::Color metal{0.7f, 0.7f, 0.72f, 1};
    // A cylinder stands upright by default; the quarter turn about z lays it sideways, so that
    // wheels and hubs point along the axle.
    const engine::Vector3 upright{0, 0, 0}, axle{0, 0, 90};
    Part(model, "Frame", {0, 0.78f, 0}, upright, engine::MeshBuilder::Cube({0.26f, 0.3f, 0.95f}), color);
    Part(model, "Tank", {0, 0.98f, 0.15f}, upright, engine::MeshBuilder::Cube({0.3f, 0.18f, 0.45f}), color);
    Part(model, "Seat", {0, 0.98f, -0.32f}, upright, engine::MeshBuilder::Cube({0.24f, 0.08f, 0.5f}), dark);
    Part(model, "Engine", {0, 0.5f, 0}, upright, engine::MeshBuilder::Cube({0.3f, 0.3f, 0.6f}), dark);
    Part(model, "Fork", {0, 0.7f, 0.6f}, {-20, 0, 0}, engine::MeshBuilder::Cylinder(0.04f, 0.75f), metal);
    Part(model, "Bars", {0, 1.1f, 0.5f}, upright, engine::MeshBuilder::Cube({0.65f, 0.05f, 0.05f}), dark);
    for (float z : {0.72f, -0.72f}) {
        Part(model, z > 0 ? "FrontTyre" : "RearTyre", {0, 0.34f, z}, axle,
             engine::MeshBuilder::Cylinder(0.32f, 0.13f), dark);
        // The hub is 0.15 long against the tyre's 0.13, so it stands out 0.01 on either side
        // instead of vanishing inside the tyre.
        Part(model, z > 0 ? "FrontHub" : "RearHub", {0, 0.34f, z}, axle,
             engine::MeshBuilder::Cylinder(0.12f, 0.15f), metal);
    }
    return model;
}

}  // namespace

engine::SceneObject* Spawn(Bike bike, engine::Transform& spot) {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    const BikeDataSO* data = bikes != nullptr ? bikes->GetBikeDataForBike(bike) : nullptr;
    engine::Engine* engine = engine::Engine::Current();
    std::error_code ec;
    // The tests run left to right, so a missing catalogue or engine is caught before it is
    // dereferenced. The form of exists that takes an error code reports a file system failure as
    // false instead of throwing, which leads to the simple model.
    if (data != nullptr && engine != nullptr && !data->BikePrefabForGarage.empty() &&
        std::filesystem::exists(std::filesystem::path(engine->ContentDir()) / data->BikePrefabForGarage,
                                ec)) {
        // A file that exists but yields no template also falls through to the simple model.
        if (const engine::Template* garage = engine->Templates().Load(data->BikePrefabForGarage))
            return &engine::Instantiate(*garage, &spot);
    }
    return &SimpleModel(bike, spot);
}

}  // namespace lobby_bike_model
