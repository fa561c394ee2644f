#pragma once

#include <optional>
#include <string>

#include "core/ghost/track_data.h"

// Drives come from files and from other players, so the replay takes nothing on trust: a drive it can
// replay has at least two samples (it interpolates between neighbours), finite values, sample and death
// times that never go backwards, progress in 0..1 and no more samples or death times than the decoder
// accepts. A bike it does not know becomes the default bike.
namespace ghost_drive {

inline constexpr ::Bike kDefaultBike = ::Bike::Motocross;

// Why the drive cannot be replayed; nothing when it can.
std::optional<std::string> Problem(const TrackData& drive);

// The drive as the replay takes it (an unknown bike replaced), or nothing. Writes one log line when it
// refuses the drive or replaces its bike.
std::optional<TrackData> Replayable(TrackData drive);

}  // namespace ghost_drive
