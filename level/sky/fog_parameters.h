#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/event.h"
#include "engine/render/render_backend.h"
#include "engine/scene/behaviour.h"

// A level's air: its fog, its ambient colours and the gameplay camera's field-of-view range, applied at
// its first frame and again after each checkpoint respawn. The camera's clear colour takes the fog colour.
class FogParameters : public engine::Behaviour {
public:
    bool isFogEnabled = true;
    engine::Color fogColor{0.7f, 0.75f, 0.8f, 1.0f};
    float startDistance = 1.0f;  // m, linear fog
    float endDistance = 200.0f;  // m, linear fog
    engine::FogMode fogmode = engine::FogMode::Linear;
    float fogdensity = 0.005f;  // the two exponential modes
    bool useDefinedEnvColors = false;
    float maincamera_minFOV = 40.0f;         // degrees at standstill
    float maincamera_maxFOV = 60.0f;         // degrees at speed
    float maincamera_maxFOV_speed = 100.0f;  // km/h at which the maximum is reached
    engine::Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    engine::Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    engine::Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    // The ambient colours found at the first application (nothing restores them).
    bool hasSavedOriginals = false;
    engine::Color orig_ambientSkyColor;
    engine::Color orig_ambientEquatorColor;
    engine::Color orig_ambientGroundColor;

    void setTheParameters();
    // The ambient part: only with a scene object named "Directional Light".
    void SetLightColor();
    void SaveOriginalLightColors(engine::SceneObject* dirLight);
    void RestoreOriginalLightColors() {}

protected:
    void Start() override;

private:
    std::vector<engine::ScopedSubscription> subscriptions_;
};
