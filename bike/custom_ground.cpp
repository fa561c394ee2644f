/*
 * Registers the water slowdown fields of CustomGround with the engine's reflection.
 */
#include "bike/custom_ground.h"

#include "engine/scene/reflection.h"

REFLECT(CustomGround, FIELD(OverrideWaterSlowDown), FIELD(OverridedWaterSlowDownEffect));
