#pragma once

#include <memory>

#include "engine/anim/animation_curve.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class LineRenderer;
class Material;
class Renderer;
}  // namespace engine
class BikeController;

// Scrolls a river's texture and makes its surface swell: the offset of "_MainTex" grows by
// (speedX, speedY) x 60 x frame time (units per 1/60 s), each component back to 0 once it leaves [-1, 1];
// the local y scale follows ScaleAnimationCurve over ScaleCurveLength seconds between the two scales.
class RiverFlow : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float speedX = 0.0f;
    float speedY = 0.1f;
    std::shared_ptr<engine::Material> riverMat;  // the renderer's own material instance when not authored
    engine::AnimationCurve ScaleAnimationCurve;
    float MaximumScale = 1.2f;
    float MinimumScale = 1.0f;      // equal to the maximum turns the swell off
    float ScaleCurveLength = 1.0f;  // s

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Material* Material() const;

    engine::Material* ownMaterial_ = nullptr;  // the renderer's instance, valid while the renderer lives
    engine::Ref<engine::Renderer> renderer_;
    float currentScalingTime = 0.0f;
};

// Scrolls a lightning texture down by speedY and stretches the bolt by scaleChange each frame, snapping
// back past scaleChangeLimit. Both steps are per frame, so the flicker follows the frame rate.
class LightningAnim : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float speedY = 0.1f;
    float scaleChange = 0.05f;
    float scaleChangeLimit = 2.5f;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Renderer> renderer_;
    engine::Material* lightninMat = nullptr;
    float originalXscale = 1.0f;
};

// A straight rope drawn between two moving points.
class BungeeRope : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Transform> StartPos;
    engine::Ref<engine::Transform> EndPos;
    float Width = 0.15f;
    std::shared_ptr<engine::Material> Material;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::LineRenderer> _lineRenderer;
};

// A placeholder that switches itself off whenever it is enabled.
class HangingBridge : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float MaxScaleAmount = 0.5f;
    float ScaleReturningSpeed = 1.0f;
    float ScalingSpeed = 1.5f;
    engine::Ref<engine::Transform> MidPointTransform;
    engine::Ref<engine::Transform> ScaleTransform;

    // The local y scale of ScaleTransform, x and z kept.
    void ScaleBridge(float scale);
    void OnPlayerBikeSet();

protected:
    void OnEnable() override;

private:
    engine::Ref<BikeController> _bike;
};

// Tracks whether the bike is inside a loop; nothing reads it.
class LoopRamp : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Vector3 Origo;
    float Radius = 0.0f;

    bool IsPlayerInside() const { return _isPlayerInside; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool _isPlayerInside = false;
};
