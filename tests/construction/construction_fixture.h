#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/catalogues/game_data.h"
#include "engine/render/mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

class RampCreator;
class SupportStandCreator;

// A headless engine on the shipped content (the ramp catalogue, the materials) with physics and the
// game data, for builders made in code.
class ConstructionTest : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // An object at position, inactive until the test enables it (builders build when enabled).
    engine::SceneObject& Inactive(const std::string& name, engine::Vector3 position = {},
                                  engine::SceneObject* parent = nullptr);
    // A ramp (kept inactive, so it builds only when asked) with its parameters set by configure.
    RampCreator& Ramp(engine::Vector3 position, const std::function<void(RampCreator&)>& configure = {});
    // A stand with its parameters set by configure, then enabled (which builds it).
    SupportStandCreator& Stand(engine::Vector3 position,
                               const std::function<void(SupportStandCreator&)>& configure,
                               engine::Vector3 eulerDegrees = {});
    void Frames(int n);

    // The mesh of the named child of a builder, or null.
    static const engine::Mesh* ChildMesh(const engine::Component& builder, const std::string& child);
    static int ChildCount(const engine::Component& builder, const std::string& child);

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<GameData> gameData;
};
