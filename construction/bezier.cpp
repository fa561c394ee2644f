/*
 * Evaluates a Bezier curve as a weighted sum of its control points and measures it by adding up
 * straight chords. GetCurveLength samples GetPoint, which takes its weights from Bernstein,
 * Binomial and the factorial table. The caller's list is passed on by reference, so an overlong
 * one is already cut after the first sample.
 */
#include "construction/bezier.h"

#include <array>
#include <cmath>

#include "engine/base/log.h"

using engine::Vector3;

const float* Bezier::Factorial() {
    static const std::array<float, 17> table = [] {
        std::array<float, 17> t{};
        // The product runs in double, so each float entry is rounded once and carries no error
        // from the entry before.
        double f = 1.0;
        for (int n = 0; n <= 16; ++n) {
            if (n > 0) f *= n;
            t[static_cast<std::size_t>(n)] = static_cast<float>(f);
        }
        return t;
    }();
    return table.data();
}

float Bezier::Binomial(int n, int i) {
    if (n < 0 || n > 16 || i < 0 || i > n) return 0.0f;
    const float* f = Factorial();
    // For n = 4 and i = 2 this is 24 / (2 * 2) = 6.
    return f[n] / (f[i] * f[n - i]);
}

float Bezier::Bernstein(int n, int i, float t) {
    return Binomial(n, i) * std::pow(t, static_cast<float>(i)) *
           std::pow(1.0f - t, static_cast<float>(n - i));
}

Vector3 Bezier::GetPoint(float t, std::vector<Vector3>& controlPoints) {
    // 18 points would mean n = 17, where Binomial returns 0 for every i and the sum would collapse
    // to zero.
    if (controlPoints.size() >= 18) {
        engine::Log::Info(
            "You have used more than 16 control points. The maximum control points allowed is 16.");
        controlPoints.resize(kMaxControlPoints);
    }
    if (controlPoints.empty()) return Vector3::zero();
    if (t <= 0.0f) return controlPoints.front();
    if (t >= 1.0f) return controlPoints.back();
    const int n = static_cast<int>(controlPoints.size()) - 1;
    Vector3 p = Vector3::zero();
    for (int i = 0; i <= n; ++i)
        p += controlPoints[static_cast<std::size_t>(i)] * Bernstein(n, i, t);
    return p;
}

float Bezier::GetCurveLength(std::vector<Vector3>& controlPoints, int accuracy) {
    if (accuracy < 2) return 0.0f;
    float length = 0.0f;
    Vector3 previous = GetPoint(0.0f, controlPoints);
    for (int i = 1; i < accuracy; ++i) {
        // Dividing by accuracy - 1 puts the last sample on t = 1: accuracy 5 gives 0.25, 0.5, 0.75
        // and 1.
        const Vector3 p = GetPoint(static_cast<float>(i) / static_cast<float>(accuracy - 1), controlPoints);
        length += Vector3::Distance(previous, p);
        previous = p;
    }
    return length;
}
