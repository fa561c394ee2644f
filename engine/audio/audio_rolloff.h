#pragma once
// Distance roll-off of positional sources, as a factor on the source's gain.

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// Logarithmic: minDistance / distance, with distance clamped to [minDistance, maxDistance] (no further
// fall-off past maxDistance). Linear: 1 up to minDistance, falling straight to 0 at maxDistance.
float DistanceRolloff(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

}  // namespace engine
