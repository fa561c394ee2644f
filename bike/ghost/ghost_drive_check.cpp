/*
 * Screens a recorded drive before it is replayed. Problem checks the samples, then the death
 * times, and returns the first rule broken; Replayable turns that into a refusal, or swaps the
 * bike in its own copy.
 */
#include "bike/ghost/ghost_drive_check.h"

#include <cmath>

#include "engine/base/log.h"

namespace ghost_drive {

std::optional<std::string> Problem(const TrackData& drive) {
    // The replay reads Data and the sample after its cursor without further checks, so both must
    // exist.
    if (!drive.Data || drive.Data->size() < 2) return "fewer than two samples";
    const std::vector<TrackDataPoint>& points = *drive.Data;
    if (points.size() > TrackData::kMaxSamples) return "too many samples";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TrackDataPoint& p = points[i];
        // This comes before the comparisons because NaN compares false and would slip through
        // them.
        if (!std::isfinite(p.Time) || !std::isfinite(p.Y) || !std::isfinite(p.Z) || !std::isfinite(p.AngleX))
            return "a sample is not finite";
        // Equal times pass; ghost_pose::Factor copes with them.
        if (i > 0 && p.Time < points[i - 1].Time) return "sample times go backwards";
        if (p.Z < 0.0f || p.Z > 1.0f) return "progress outside 0..1";
    }
    // Missing death times are no problem: the ghost then simply never dies on the way.
    if (drive.DeathData) {
        const std::vector<float>& deaths = *drive.DeathData;
        if (deaths.size() > TrackData::kMaxSamples) return "too many death times";
        for (std::size_t i = 0; i < deaths.size(); ++i) {
            if (!std::isfinite(deaths[i])) return "a death time is not finite";
            if (i > 0 && deaths[i] < deaths[i - 1]) return "death times go backwards";
        }
    }
    return std::nullopt;
}

std::optional<TrackData> Replayable(TrackData drive) {
    if (const std::optional<std::string> problem = Problem(drive)) {
        engine::Log::Error("No ghost: the drive " + *problem);
        return std::nullopt;
    }
    if (!IsKnownBike(static_cast<int>(drive.Bike))) {
        engine::Log::Warning("Ghost drive with unknown bike " + std::to_string(static_cast<int>(drive.Bike)) +
                             ", using the default bike");
        drive.Bike = kDefaultBike;
    }
    return drive;
}

}  // namespace ghost_drive
