#pragma once

#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

// Scrolls a backdrop's two texture layers with the bike's local position for parallax: the main texture by
// OverrideSkyboxTransform's speeds, "_SecondaryTex" by the ground speeds, both smoothed toward their goals.
class SkyBoxOffset : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject>
        OverrideSkyboxTransform;        // whose renderer's material scrolls; own object
    float SkyOffsetSpeed = 0.001f;      // main layer: texture units per metre along z
    float SkyOffsetSpeedY = 0.001f;     // main layer: per metre of height
    float GroundOffsetSpeed = 0.001f;   // second layer: per metre along z
    float GroundOffsetSpeedY = 0.001f;  // second layer: per metre of height

    engine::Vector2 lastSkyVec{0, 0};
    engine::Vector2 lastGroundVec{0, 0};

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Renderer> renderer_;
    engine::Ref<engine::Transform> target_;
};
