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
            directions[k] = Turned(from + step * static_cast<float>(k));
    }
    // From `first` to `last` degrees in even steps, both ends included (the visible wheel's fan).
    static WheelFan Spread(float first, float last) {
        WheelFan fan;
        for (int k = 0; k < N; ++k)
            fan.directions[k] = Turned(first + (last - first) * static_cast<float>(k) / (N - 1));
        return fan;
    }

private:
    WheelFan() = default;
    static engine::Vector3 Turned(float degrees) {
        return engine::Quaternion::AngleAxis(degrees, engine::Vector3::right()) * engine::Vector3::down();
    }
};
