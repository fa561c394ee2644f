/*
 * Animates scenery with small steps per frame: textures scroll, transforms stretch and a rope line
 * follows two points. Each behaviour works on its own and shares no state with the others. Those
 * that draw look up their renderer in Start, and Update checks it again, so a missing renderer
 * skips only the part that needs it. The bridge and the loop have no frame step and just react to
 * calls.
 */
#include "level/objects/scenery/animated_scenery.h"

#include "bike/bike_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_fields.h"
#include "engine/render/renderer.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

namespace {

constexpr char kMainTexture[] = "_MainTex";

// Restarts at 0 and drops the overshoot: 1.02 becomes 0, not 0.02, while -1 and 1 themselves pass
// unchanged.
float Wrap(float v) {
    return v < -1.0f || v > 1.0f ? 0.0f : v;
}

}  // namespace

void RiverFlow::Start() {
    renderer_.Reset(GetComponent<engine::Renderer>());
    // An authored material is scrolled directly, so the renderer is asked for its own instance
    // only when there is none.
    if (!riverMat) {
        if (engine::Renderer* r = renderer_.Get()) ownMaterial_ = r->material();
    }
}

engine::Material* RiverFlow::Material() const {
    if (riverMat) return riverMat.get();
    // The renderer owns this raw pointer, so it is handed out only while the Ref still finds the
    // renderer.
    return renderer_ ? ownMaterial_ : nullptr;
}

void RiverFlow::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Material* m = Material(); m != nullptr && m->HasProperty(kMainTexture)) {
        const engine::Vector2 offset = m->GetTextureOffset(kMainTexture);
        // The frame time evens out the frame rate: speedY 0.1 moves 0.1 per frame at 60 frames per
        // second and 0.2 at 30, both 6 per second.
        const engine::Vector2 moved{offset.x + speedX * 60.0f * dt, offset.y + speedY * 60.0f * dt};
        m->SetTextureOffset(kMainTexture, {Wrap(moved.x), Wrap(moved.y)});
    }
    if (MaximumScale == MinimumScale) return;
    // Restarting past the end keeps the curve's input within 0 to 1.
    if (currentScalingTime > ScaleCurveLength) currentScalingTime = 0.0f;
    // A length of 0 or less would make the division meaningless, so the curve is then read at 0.
    const float v =
        ScaleAnimationCurve.Evaluate(ScaleCurveLength > 0.0f ? currentScalingTime / ScaleCurveLength : 0.0f);
    engine::Transform& t = transform();
    const engine::Vector3 scale = t.LocalScale();
    // A curve value of 0.5 between scales 1.0 and 1.2 gives 1.1.
    t.SetLocalScale({scale.x, MinimumScale + v * (MaximumScale - MinimumScale), scale.z});
    currentScalingTime += dt;
}

void RiverFlow::OnDestroy() {
    // Gives up this object's share of the authored material; the renderer's instance is merely
    // forgotten, as it is not owned here.
    riverMat.reset();
    ownMaterial_ = nullptr;
}

void LightningAnim::Start() {
    renderer_.Reset(GetComponent<engine::Renderer>());
    if (engine::Renderer* r = renderer_.Get()) lightninMat = r->material();
    originalXscale = transform().LocalScale().x;
}

void LightningAnim::Update() {
    engine::Material* m = renderer_ ? lightninMat : nullptr;
    if (m != nullptr && m->HasProperty(kMainTexture)) {
        engine::Vector2 offset = m->GetTextureOffset(kMainTexture);
        offset.y -= speedY;
        m->SetTextureOffset(kMainTexture, offset);
    }
    engine::Transform& t = transform();
    engine::Vector3 scale = t.LocalScale();
    scale.x += scaleChange;
    // With a start of 1 and the default step of 0.05, the bolt passes 2.5 after about 30 frames
    // and returns to the width read in Start.
    if (scale.x > scaleChangeLimit) scale.x = originalXscale;
    t.SetLocalScale(scale);
}

void BungeeRope::Start() {
    _lineRenderer.Reset(GetComponent<engine::LineRenderer>());
    engine::LineRenderer* line = _lineRenderer.Get();
    if (line == nullptr) return;
    // Both points must exist before Update writes to index 0 and 1.
    line->SetPositionCount(2);
    line->startWidth = line->endWidth = Width;
    if (Material) line->SetSharedMaterial(Material);
}

void BungeeRope::Update() {
    engine::LineRenderer* line = _lineRenderer.Get();
    if (line == nullptr) return;
    // The ends are updated separately, so if one transform is missing its point stays put while
    // the other keeps moving.
    if (const engine::Transform* start = StartPos.Get()) line->SetPosition(0, start->Position());
    if (const engine::Transform* end = EndPos.Get()) line->SetPosition(1, end->Position());
}

void HangingBridge::OnEnable() {
    SetEnabled(false);
}

void HangingBridge::ScaleBridge(float scale) {
    if (engine::Transform* t = ScaleTransform.Get()) {
        const engine::Vector3 s = t->LocalScale();
        t->SetLocalScale({s.x, scale, s.z});
    }
}

void HangingBridge::OnPlayerBikeSet() {
    const LevelController* level = LevelController::Instance();
    // Without a level the reference is cleared, so no earlier bike is kept.
    _bike.Reset(level != nullptr ? level->PlayerBike() : nullptr);
}

void LoopRamp::OnTriggerEnter(engine::Collider& other) {
    // Entry and exit use the same test, so other objects passing through leave the flag alone.
    if (level_objects::IsBike(other)) _isPlayerInside = true;
}

void LoopRamp::OnTriggerExit(engine::Collider& other) {
    if (level_objects::IsBike(other)) _isPlayerInside = false;
}

REFLECT(RiverFlow, FIELD(speedX), FIELD(speedY), FIELD(riverMat), FIELD(ScaleAnimationCurve),
        FIELD(MaximumScale), FIELD(MinimumScale), FIELD(ScaleCurveLength));
REFLECT(LightningAnim, FIELD(speedY), FIELD(scaleChange), FIELD(scaleChangeLimit));
REFLECT(BungeeRope, FIELD(StartPos), FIELD(EndPos), FIELD(Width), FIELD(Material));
REFLECT(HangingBridge, FIELD(MaxScaleAmount), FIELD(ScaleReturningSpeed), FIELD(ScalingSpeed),
        FIELD(MidPointTransform), FIELD(ScaleTransform));
REFLECT(LoopRamp, FIELD(Origo), FIELD(Radius));
