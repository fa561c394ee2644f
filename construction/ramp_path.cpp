// The ramp's centre line: a height curve along the forward axis or the level's path, an arc, or a loop.
#include <algorithm>
#include <cmath>
#include <limits>

#include "construction/ramp_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/level_path.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Samples sit at i / 10000 of the key range, so the last falls just short of the end; the key loop
// has already counted the end key.
constexpr int kExtentSamples = 10000;

Vector3 TurnAboutX(Vector3 v, float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::right()) * v;
}

// The registered instance wins; the scene search is the fallback when there is none yet.
LevelPath* FindLevelPath() {
    if (LevelPath* path = LevelPath::Instance()) return path;
    return engine::FindObjectOfType<LevelPath>();
}

}  // namespace

// Prepares what GetPoint, GetValue01 and GetPathPosition read, so it has to run before them and
// again after the parameters change. False comes back only when the ramp should follow the level's
// path and no path points were found.
bool RampCreator::InitializeCurveValues() {
    // Results of an earlier build are dropped first; otherwise a ramp switched off the path would
    // still be laid along it.
    followsPath_ = false;
    _path.clear();
    _cumulativePathDistance.clear();
    const RampType type = RampParams.RampType;
    if (type == RampType::Loop || type == RampType::Circle) {
        // One full turn plus the two straight legs: Radius 2 and ShiftLength 1 give about 12.57 +
        // 2 = 14.57. GetPoint uses this to decide what share of x01 each leg gets.
        if (type == RampType::Loop)
            _curvedLength = 2.0f * engine::Mathf::PI * RampParams.LoopData.Radius +
                            2.0f * RampParams.LoopData.ShiftLength;
        // An arc or a loop has no height curve to lay along a path; it stands where it was placed.
        if (ShouldFollowLevelPath)
            engine::Log::Info(
                "RampCreator '{}': circle and loop ramps do not follow the level path; built in place",
                name());
        return true;
    }
    if (type == RampType::ListItem) {
        const ::RampData* data = RampData();
        _curve = data != nullptr ? data->GetCurve(RampParams.RampCurve) : engine::AnimationCurve();
    } else {
        _curve = RampParams.CustomCurve;
    }
    constexpr float kLargest = std::numeric_limits<float>::max();
    // The extremes start inside out, so the first key replaces all four.
    _minX = _minY = kLargest;
    _maxX = _maxY = -kLargest;
    for (const engine::Keyframe& key : _curve.keys()) {
        _minX = std::min(_minX, key.time);
        _maxX = std::max(_maxX, key.time);
        _minY = std::min(_minY, key.value);
        _maxY = std::max(_maxY, key.value);
    }
    // Without keys the inside-out extremes would survive the loop above and reach GetValue01.
    if (_curve.empty()) {
        // No keys: a flat ramp at its base height.
        _minX = _maxX = _minY = _maxY = 0.0f;
    } else {
        // Overshoot between keys counts.
        for (int i = 0; i < kExtentSamples; ++i) {
            const float t = _minX + (static_cast<float>(i) / kExtentSamples) * (_maxX - _minX);
            const float v = _curve.Evaluate(t);
            _minY = std::min(_minY, v);
            _maxY = std::max(_maxY, v);
        }
    }

    if (!ShouldFollowLevelPath) return true;
    LevelPath* path = FindLevelPath();
    // The path is initialised on demand, before IsCurvedLevel and the points are asked for.
    if (path != nullptr && !path->IsInitialized) path->InitializePath();
    // A straight level is not a failure: followsPath_ stays false and the ramp runs along the
    // forward axis.
    if (path != nullptr && !path->IsCurvedLevel) {
        engine::Log::Error("Not Curved Level!!");
        engine::Log::Info("RampCreator '{}': no curved path on this level; built straight", name());
        return true;
    }
    if (path != nullptr) _path = path->GetPathStartingFromPosition(transform().Position(), RampParams.Length);
    // Covers both cases, no LevelPath at all and a path that returned no points.
    if (_path.empty()) {
        engine::Log::Error("Can't find LevelPath?!?! Make sure that level has startSpot & Goal.");
        return false;
    }
    _cumulativePathDistance.assign(_path.size(), 0.0f);
    for (std::size_t i = 0; i < _path.size(); ++i) {
        // Points are flattened so distances are horizontal; GetPoint adds the ramp's own base
        // height later. Points (0,0), (3,4), (3,10) in x and z give the distances 0, 5, 11.
        _path[i].y = 0.0f;
        if (i > 0) {
            const float dx = _path[i].x - _path[i - 1].x, dz = _path[i].z - _path[i - 1].z;
            _cumulativePathDistance[i] = _cumulativePathDistance[i - 1] + std::sqrt(dx * dx + dz * dz);
        }
    }
    followsPath_ = true;
    return true;
}

// Maps x01 onto the key times, then the value onto 0..1 between the lowest and highest value: with
// extremes 1 and 3, a value of 2 gives 0.5. The final clamp catches a peak that fell between two
// samples.
float RampCreator::GetValue01(float x01) const {
    const float v = _curve.Evaluate(_minX + engine::Mathf::Clamp(x01, 0.0f, 1.0f) * (_maxX - _minX));
    // A flat curve has no height, also where the evaluation wobbles by a rounding step.
    if (_maxY - _minY <= 1e-6f * std::max(1.0f, std::fabs(_maxY))) return 0.0f;
    return engine::Mathf::Clamp((v - _minY) / (_maxY - _minY), 0.0f, 1.0f);
}

// The same centre that GetPoint works out for a circle; the scaffold needs it to find where a
// column meets the arc.
Vector3 RampCreator::CircleCentre() const {
    const Vector3 c = TurnAboutX(Vector3::forward(), -(90.0f + RampParams.CircleData.StartAngle));
    return transform().Position() + c * RampParams.CircleData.Radius;
}

// World position on the centre line for x01 from 0 to 1, the base for both the surface and what
// stands beneath it.
Vector3 RampCreator::GetPoint(float x01) const {
    const Vector3 pos = transform().Position();
    const float width = RampParams.Width;
    switch (RampParams.RampType) {
        case RampType::Circle: {
            const Circle& circle = RampParams.CircleData;
            const Vector3 c = TurnAboutX(Vector3::forward(), -(90.0f + circle.StartAngle));
            const Vector3 centre = pos + c * circle.Radius;
            // At x01 = 0 the turn is zero and the point is the ramp's own position; from there it
            // swings through InscribedAngle degrees.
            return centre - TurnAboutX(c * circle.Radius, -circle.InscribedAngle * x01);
        }
        case RampType::Loop: {
            const Loop& loop = RampParams.LoopData;
            // Share of the length taken by one straight leg: 1 of 10 gives 0.1. When it is 0,
            // neither leg branch is entered for x01 within 0..1, so nothing is divided by it.
            const float e = _curvedLength > 0.0f ? loop.ShiftLength / _curvedLength : 0.0f;
            if (x01 < e) {
                const float s = x01 / e;
                // The entry leg starts ShiftLength behind the position and drifts half a width to
                // the left, where the turn begins.
                return pos + Vector3::back() * ((1.0f - s) * loop.ShiftLength) -
                       Vector3::right() * (width / 2.0f * s);
            }
            if (x01 > 1.0f - e) {
                // s runs from 0 at the end of the turn to 1 at the end of the ramp, while the
                // sideways offset shrinks back to zero.
                const float s = 1.0f - (1.0f - x01) / e;
                return pos + Vector3::forward() * (s * loop.ShiftLength) +
                       Vector3::right() * (width / 2.0f * (1.0f - s));
            }
            const float span = (1.0f - e) - e;
            const float g = span == 0.0f ? 0.0f : engine::Mathf::Clamp((x01 - e) / span, 0.0f, 1.0f);
            const Vector3 u = Vector3::up() * loop.Radius;
            // The turn moves one full width sideways, from -width / 2 to +width / 2, so its two
            // ends meet the legs and the way out passes beside the way in.
            return pos + u - TurnAboutX(u, -360.0f * g) + Vector3::right() * (-width / 2.0f + g * width);
        }
        case RampType::Curve:
        case RampType::ListItem:
            break;
    }
    const float height = GetValue01(x01) * RampParams.Height;
    // Path points have y = 0, hence pos.y is added here; the straight form below already has it in
    // pos.
    if (followsPath_) return GetPathPosition(x01) + Vector3::up() * (height + pos.y);
    return pos + Vector3::forward() * (RampParams.Length * x01) + Vector3::up() * height;
}

// Binary search for the two path points around the distance Length * x01, then interpolation
// between them. Before the first point or past the last, the clamp holds the result at that end.
Vector3 RampCreator::GetPathPosition(float x01) const {
    if (_path.empty()) return transform().Position();
    const float d = RampParams.Length * x01;
    int lo = 0;
    int hi = static_cast<int>(_path.size()) - 1;
    int iterations = 0;
    while (hi - lo > 1) {
        if (++iterations > 1000) {
            engine::Log::Error("RampCreator '{}': path search caught in an endless loop", name());
            break;
        }
        const int mid = (lo + hi) / 2;
        if (std::fabs(_cumulativePathDistance[mid] - d) < 0.001f) return _path[mid];
        if (d < _cumulativePathDistance[mid]) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    const float span = _cumulativePathDistance[hi] - _cumulativePathDistance[lo];
    // A span of zero occurs with a single point or with two points in the same place; the lower
    // one is returned.
    const float f =
        span == 0.0f ? 0.0f : engine::Mathf::Clamp((d - _cumulativePathDistance[lo]) / span, 0.0f, 1.0f);
    return Vector3::Lerp(_path[lo], _path[hi], f);
}
