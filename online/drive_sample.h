#pragma once

#include "engine/base/vector3.h"

// Signed pitch of a bike against its level's forward direction, degrees -180..180, nose up positive: the
// angle between world forward (on a curved level turned about up by the bike's heading, degrees) and
// the bike's forward, positive when the level's right axis points along forward x reference.
float RecordedPitch(engine::Vector3 bikeForward, float heading, bool curvedLevel);
