/*
 * Settles on one combine mode for two materials and blends their friction or bounce coefficients
 * with it, and copies a collision's contact points into a caller's array.
 */
#include "engine/physics/physics_types.h"

#include <algorithm>

namespace engine {

namespace {

// Ranks the modes separately from their stored numbers, where Multiply is 1 and Minimum is 2.
int Priority(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

}  // namespace

float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Minimum against Multiply ranks 1 against 2, so 0.5 and 0.4 multiply to 0.2, whichever
    // material comes first.
    const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

int Collision::GetContacts(ContactPoint* out, int maxCount) const {
    const int n = std::min(maxCount, contactCount());
    for (int i = 0; i < n; ++i)
        out[i] = contacts[static_cast<std::size_t>(i)];
    return n;
}

}  // namespace engine
