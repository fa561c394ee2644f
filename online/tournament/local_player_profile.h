#pragma once

#include "core/ghost/track_data.h"

// The local player as other players see them: the name preference, the device's region code, the body type
// (0 is male) and the worn item ids. Built afresh at each use, so it follows every change.
PlayerProfile LocalPlayerProfile();
