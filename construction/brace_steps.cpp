/*
 * Checks authored spacings and angles before they are used, reporting a refusal through the
 * problem text, which is left untouched on success.
 */
#include "construction/brace_steps.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/mathf.h"

int SpacedSteps(float length, float spacing, std::string& problem) {
    // Written as a negation so that NaN is refused too.
    if (!(spacing > 0.0f)) {
        if (length > 0.0f) problem = engine::Format("a spacing of {} repeats nothing", spacing);
        return 0;
    }
    int steps = 0;
    // Strictly below: spacing 3 gives 3 steps over length 10, but 2 over length 9.
    while (spacing * static_cast<float>(steps + 1) < length) {
        if (++steps > kMaxSpacedSteps) {
            problem = engine::Format("a spacing of {} over {} needs more than {} steps", spacing, length,
                                     kMaxSpacedSteps);
            return 0;
        }
    }
    return steps;
}

bool BracesMeetLegs(float legAngle, float braceAngle, std::string& problem) {
    const float front = std::sin((90.0f - legAngle + braceAngle) * engine::Mathf::Deg2Rad);
    const float back = std::sin((90.0f - legAngle - braceAngle) * engine::Mathf::Deg2Rad);
    // Legs at 50 and braces at 40 give sin(0) for back and fail; 30 and 20 give sin(80) and
    // sin(40) and pass.
    if (front > 0.0001f && back > 0.0001f) return true;
    problem =
        engine::Format("leg angle {} and brace angle {} reach 90 degrees together", legAngle, braceAngle);
    return false;
}
