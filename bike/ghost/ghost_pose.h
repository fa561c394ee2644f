#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/ghost/track_data.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

// The arithmetic of a ghost replay, apart from the scene: where in a drive a time falls, the pose there,
// the sideways offset of a versus opponent and the velocities that carry a body to a pose in one step.
namespace ghost_pose {

// Fastest the replay drives a body, m/s; a pose further away than this in one step is jumped to.
inline constexpr float kMaxDriveSpeed = 150.0f;

// A versus opponent rides beside its line so that it does not hide inside the player's bike: m to the
// side at the start and after the first second, and the distance from the player's bike (m) at which
// the offset has faded out.
inline constexpr float TournamentStartBikeOffset = 1.0f;
inline constexpr float TournamentGameplayBikeOffset = 0.5f;
inline constexpr bool TournamentUseOffsetOnlyIfNearPlayer = true;
inline constexpr float TournamentOffsetDistanceForPlayerBike = 8.0f;

// The segment (points[i], points[i+1]) that holds t: the first i whose next sample is not before t, and
// at most the last segment. points has at least two samples; from is a cursor from an earlier call with
// a t no later than this one (the search resumes there).
std::size_t SegmentAt(const std::vector<TrackDataPoint>& points, float t, std::size_t from = 0);

// Where t lies between a and b, 0..1; 0 when the two share a time.
float Factor(const TrackDataPoint& a, const TrackDataPoint& b, float t);

// The sample whose inputs hold at clock g: the last one before g, or the first. from as in SegmentAt.
std::size_t InputSampleAt(const std::vector<TrackDataPoint>& points, float g, std::size_t from = 0);

// Pitch between a and b (degrees), turning the short way round through 180 or 0; in (-180, 180].
float InterpolatePitch(float a, float b, float f);

// A versus opponent's distance to the side of its line, m: 1 at the start, 0.5 after a second, fading
// to nothing as the player's bike gets 8 m away. g: the ghost clock, s.
float VersusOffset(float g, float distanceToPlayer);

// The ghost's rotation for a pitch (nose up positive) and heading, both degrees.
engine::Quaternion TargetRotation(float pitch, float heading);

// Velocity that moves a point from `from` to `to` in dt.
engine::Vector3 LinearVelocity(engine::Vector3 from, engine::Vector3 to, float dt);

// Angular velocity (rad/s, world axes) that turns `from` into `to` in dt the short way; nothing when the
// turn is degenerate (any component not finite).
std::optional<engine::Vector3> AngularVelocity(engine::Quaternion from, engine::Quaternion to, float dt);

bool IsFinite(engine::Vector3 v);

}  // namespace ghost_pose
