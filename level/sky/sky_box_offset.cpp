/*
 * Scrolls two texture layers of a backdrop against the bike's movement, each at its own speed.
 * Every frame Update turns the bike's local position into a goal for each layer, moves the
 * remembered offsets smoothly toward the goals and writes them to the material. The renderer and
 * the bike are looked up when their references are empty, so this can start before the bike
 * exists.
 */
#include "level/sky/sky_box_offset.h"

#include <limits>

#include "bike/bike_controller.h"
#include "engine/base/mathf.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

namespace {

// One smoothing step of both channels; velocity carries over between calls.
engine::Vector2 SmoothStep(engine::Vector2 from, engine::Vector2 to, engine::Vector2& velocity, float dt) {
    constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    using engine::Mathf;
    // The frame time also serves as the smoothing time, so the lag behind the goal shrinks as the
    // frame rate rises.
    return {Mathf::SmoothDamp(from.x, to.x, velocity.x, dt, kNoLimit, dt),
            Mathf::SmoothDamp(from.y, to.y, velocity.y, dt, kNoLimit, dt)};
}

}  // namespace

void SkyBoxOffset::Awake() {
    // An object assigned beforehand is kept; otherwise the backdrop is this object itself.
    if (!OverrideSkyboxTransform) OverrideSkyboxTransform.Reset(&gameObject());
}

void SkyBoxOffset::Update() {
    engine::SceneObject* backdrop = OverrideSkyboxTransform.Get();
    if (backdrop == nullptr) return;
    if (!renderer_) renderer_.Reset(backdrop->GetComponent<engine::Renderer>());
    if (!target_) {
        const LevelController* level = LevelController::Instance();
        if (level != nullptr && level->PlayerBike() != nullptr)
            target_.Reset(&level->PlayerBike()->transform());
    }
    engine::Renderer* renderer = renderer_.Get();
    const engine::Transform* target = target_.Get();
    const float dt = engine::Time::deltaTime();
    // No time passes while the game is paused, and a zero step gives the smoothing nothing to work
    // with. The negated test also turns away a step that is not a number.
    if (renderer == nullptr || target == nullptr || !(dt > 0.0f)) return;
    const engine::Vector3 p = target->LocalPosition();
    // The bike's z drives the horizontal offset and its y the vertical one, negated: at z = 50 a
    // speed of 0.01 gives -0.5.
    const engine::Vector2 skyGoal(-p.z * SkyOffsetSpeed, -p.y * SkyOffsetSpeedY);
    const engine::Vector2 groundGoal(-p.z * GroundOffsetSpeed, -p.y * GroundOffsetSpeedY);
    engine::Vector2 velocity(0, 0);  // the ground step starts from what the sky step left
    lastSkyVec = SmoothStep(lastSkyVec, skyGoal, velocity, dt);
    lastGroundVec = SmoothStep(lastGroundVec, groundGoal, velocity, dt);
    if (engine::Material* material = renderer->material()) {
        material->SetMainTextureOffset(lastSkyVec);
        material->SetTextureOffset("_SecondaryTex", lastGroundVec);
    }
}

REFLECT(SkyBoxOffset, FIELD(OverrideSkyboxTransform), FIELD(SkyOffsetSpeed), FIELD(SkyOffsetSpeedY),
        FIELD(GroundOffsetSpeed), FIELD(GroundOffsetSpeedY));
