/*
 * Measures the angle between two directions with the arc cosine and takes its sign from their
 * cross product.
 */
#include "online/drive_sample.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"

using engine::Vector3;

float RecordedPitch(Vector3 bikeForward, float heading, bool curvedLevel) {
    Vector3 reference = Vector3::forward();
    Vector3 right = Vector3::right();
    if (curvedLevel) {
        const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, heading, 0.0f);
        reference = turn * reference;
        right = turn * right;
    }
    const float lengths = std::sqrt(reference.SqrMagnitude() * bikeForward.SqrMagnitude());
    // Rounding can push the quotient just past 1, where acos gives NaN; a zero-length vector
    // yields 0.
    const float angle =
        lengths < 1e-15f
            ? 0.0f
            : std::acos(engine::Mathf::Clamp(Vector3::Dot(reference, bikeForward) / lengths, -1.0f, 1.0f)) *
                  57.29578f;
    // Nose up 30 degrees: forward is (0, 0.5, 0.866), the cross product's x is 0.5, so the result
    // is +30.
    return Vector3::Dot(right, Vector3::Cross(bikeForward, reference)) >= 0.0f ? angle : -angle;
}
