#pragma once

#include "engine/scene/behaviour.h"

// Marks water ground and how much of the top speed a bike keeps on it.
class CustomGround : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float DEFAULT_WATER_SLOWING_EFFECT_01 = 0.75f;

    bool OverrideWaterSlowDown = false;
    float OverridedWaterSlowDownEffect = DEFAULT_WATER_SLOWING_EFFECT_01;  // 0..1 of the top speed
};
