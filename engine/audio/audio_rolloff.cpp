/*
 * Turns a distance into a gain factor after raising a negative minimum to 0 and a too small
 * maximum to the minimum. With limits 2 and 10, distance 4 gives 0.75 in linear mode and 0.5 in
 * the other; distance 40 gives 0 and 0.2.
 */
#include "engine/audio/audio_rolloff.h"

namespace engine {

float DistanceRolloff(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
    if (minDistance < 0.0f) minDistance = 0.0f;
    if (maxDistance < minDistance) maxDistance = minDistance;
    if (distance <= minDistance) return 1.0f;
    if (mode == AudioRolloffMode::Linear) {
        if (distance >= maxDistance) return 0.0f;
        return (maxDistance - distance) / (maxDistance - minDistance);
    }
    if (distance > maxDistance) distance = maxDistance;
    return minDistance / distance;
}

}  // namespace engine
