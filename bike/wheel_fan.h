#pragma once

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

// A fan of ray directions in a wheel's own frame, worked out once: down turned about the wheel's right axis
// by from + k * step degrees. A wheel turns the whole fan by its rotation when it casts it.
template <int N>
struct WheelFan {
    engine::Vector3 directions[N];
    WheelFan(float from, float step) {
        for (int k = 0; k < N; ++k)
            directions[k] =
                engine::Quaternion::AngleAxis(from + step * static_cast<float>(k), engine::Vector3::right()) *
                engine::Vector3::down();
    }
};
