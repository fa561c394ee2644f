#pragma once

#include "engine/base/color.h"

// The part of the scene's fog that fog zones ease: colour and the linear start and end distances.
struct FogValues {
    engine::Color color;
    float startDistance = 1.0f;  // m
    float endDistance = 200.0f;  // m

    // What the scene's fog is now.
    static FogValues Current();
    // Sets the scene's fog; with the camera background, the main camera's clear colour follows it.
    void Apply(bool cameraBackground) const;
    // From a toward b by t (0..1): colour channels and distances; alpha is always 1.
    static FogValues Lerp(const FogValues& a, const FogValues& b, float t);
};
