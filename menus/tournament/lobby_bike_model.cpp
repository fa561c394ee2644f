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
            return {0.9f, 0.4f, 0.1f, 1};
    }
}

void Part(engine::SceneObject& parent, const char* name, engine::Vector3 position, std::shared_ptr<engine::Mesh> mesh,
          engine::Color color) {
    engine::SceneObject& part = engine::CreateObject(name);
    part.transform().SetParent(&parent.transform(), false);
    part.transform().SetLocalPosition(position);
    engine::MeshRenderer& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    auto material = std::make_shared<engine::Material>(engine::ShaderKind::Lit);
    material->SetColor(color);
    renderer.SetSharedMaterial(std::move(material));
}

engine::SceneObject& SimpleModel(Bike bike, engine::Transform& spot) {
    engine::SceneObject& model = engine::CreateObject("LobbyBike");
    model.transform().SetParent(&spot, false);
    const engine::Color color = BikeColor(bike);
    const engine::Color dark{0.08f, 0.08f, 0.1f, 1};
    Part(model, "Frame", {0, 0.8f, 0}, engine::MeshBuilder::Cube({0.3f, 0.35f, 1.05f}), color);
    Part(model, "Seat", {0, 1.02f, -0.3f}, engine::MeshBuilder::Cube({0.28f, 0.1f, 0.55f}), dark);
    Part(model, "FrontWheel", {0, 0.4f, 0.72f}, engine::MeshBuilder::Cube({0.14f, 0.8f, 0.8f}), dark);
    Part(model, "RearWheel", {0, 0.4f, -0.72f}, engine::MeshBuilder::Cube({0.14f, 0.8f, 0.8f}), dark);
    return model;
}

}  // namespace

engine::SceneObject* Spawn(Bike bike, engine::Transform& spot) {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    const BikeDataSO* data = bikes != nullptr ? bikes->GetBikeDataForBike(bike) : nullptr;
    engine::Engine* engine = engine::Engine::Current();
    std::error_code ec;
    if (data != nullptr && engine != nullptr && !data->BikePrefabForGarage.empty() &&
        std::filesystem::exists(std::filesystem::path(engine->ContentDir()) / data->BikePrefabForGarage, ec)) {
        if (const engine::Template* garage = engine->Templates().Load(data->BikePrefabForGarage))
            return &engine::Instantiate(*garage, &spot);
    }
    return &SimpleModel(bike, spot);
}

}  // namespace lobby_bike_model
