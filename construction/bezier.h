#pragma once

#include <vector>

#include "engine/base/vector3.h"

// A single Bezier curve of degree up to 16 in the Bernstein form, and its length.
class Bezier {
public:
    static constexpr int kMaxControlPoints = 16;

    // n! for n = 0 ... 16, as 32-bit floats.
    static const float* Factorial();

    // The point at t (clamped to the ends). A list of 18 or more points is cut to its first 16 in place,
    // with a debug line; 17 points (degree 16) are taken as they are. No points give the zero point.
    static engine::Vector3 GetPoint(float t, std::vector<engine::Vector3>& controlPoints);
    static float Bernstein(int n, int i, float t);
    static float Binomial(int n, int i);
    // Length of the polyline through `accuracy` evenly spaced points; 0 below 2 points.
    static float GetCurveLength(std::vector<engine::Vector3>& controlPoints, int accuracy);
};
