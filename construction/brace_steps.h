#pragma once

#include <string>

// Guards of the repeated members of stands and girders, so that authored values cannot make a build
// loop for ever or divide by zero.
constexpr int kMaxSpacedSteps = 1000;

// The steps at spacing, 2 spacing, 3 spacing ... strictly below length. 0 with a reason in problem when
// spacing is not above 0 or the steps would pass kMaxSpacedSteps.
int SpacedSteps(float length, float spacing, std::string& problem);

// Whether braces tilted by braceAngle from the horizontal reach legs splayed by legAngle from the
// vertical (degrees): the two must stay below 90 together. Otherwise false with a reason in problem.
bool BracesMeetLegs(float legAngle, float braceAngle, std::string& problem);
