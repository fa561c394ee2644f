/*
 * Tests a ray against the box by narrowing one interval of ray parameters axis by axis; the ray
 * misses once the interval is empty.
 */
#include "engine/base/bounds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter interval with each axis' slab.
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to a slab cannot cross its faces, so it misses unless its origin lies
        // between them. This also avoids dividing by zero.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tmin = Mathf::Max(tmin, t0);
        tmax = Mathf::Min(tmax, t1);
        if (tmin > tmax) {
            distance = 0.0f;
            return false;
        }
    }
    // For a box from -1 to 1, a ray from x = -3 along +x gets t0 = 2 and t1 = 4, so distance is 2.
    distance = tmin;
    return true;
}

}  // namespace engine
