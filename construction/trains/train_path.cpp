// The track's path: the ground plan of pieces, the height curve through the control points, the sampled
// path with its frames, and positions along it.
#include <algorithm>
#include <cmath>

#include "construction/trains/train_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/scene/transform.h"

using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831855f;

// A repeated point gives a zero vector here instead of a division by zero, and CreateStuff relies
// on that to drop samples that have no direction.
Vector3 NormalizedOrZero(Vector3 v) {
    const float length = v.Magnitude();
    return length > 0.00001f ? v / length : Vector3::zero();
}

// Turned by degrees about the vertical, positive from +z towards +x.
Vector3 TurnedAboutUp(Vector3 v, float degrees) {
    return engine::Quaternion::AngleAxis(degrees, Vector3::up()) * v;
}

}  // namespace

// An arc's length ignores the sign of its angle, which only tells the side it turns to. Angle -90
// with Radius 10 gives 90 * 6.283 * 10 / 360, about 15.7 m.
float TrainCreator::GetTrackLength(const TrackPiece& piece) {
    if (piece.IsLine()) return piece.Length;
    return std::fabs(piece.Angle) * kTwoPi * piece.Radius / 360.0f;
}

// CreateLists runs this first because it divides by the total. A negative length counts as 0 here
// and is skipped there, so the total and the chain of pieces agree.
void TrainCreator::CalculateTotalPathLength() {
    // Empty pieces are left out of the chain (the build reports them).
    _totalPathFlatLength = 0.0f;
    for (const TrackPiece& piece : Path.TrackPieces)
        _totalPathFlatLength += std::max(GetTrackLength(piece), 0.0f);
}

// Turns the arm from origo to startPos by angle degrees about the vertical, so the radius and the
// height of startPos are kept.
Vector3 TrainCreator::GetCirclePathPosition(Vector3 startPos, Vector3 origo, float angle) {
    return origo + TurnedAboutUp(startPos - origo, angle);
}

// Lets the curve ask for neighbours beyond either end by repeating the end ball: with four balls,
// -1 gives 0 and 5 gives 3. With no balls the answer is 0, which is not a valid child, so callers
// check the count first.
int TrainCreator::ClampListPos(int pos) const {
    const engine::Transform* balls = FindHolder(kBalls);
    const int n = balls != nullptr ? balls->ChildCount() : 0;
    return std::clamp(pos, 0, std::max(n - 1, 0));
}

// The curve runs from p1 at t = 0 to p2 at t = 1, while p0 and p3 only shape the slopes at those
// ends. Heights 0, 0, 4, 4 at t = 0.5 give a = 0, b = 4, c = 12, d = -8, so (2 + 3 - 1) * 0.5 = 2.
Vector3 TrainCreator::GetCatmullRomPosition(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    const Vector3 a = p1 * 2.0f;
    const Vector3 b = p2 - p0;
    const Vector3 c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    const Vector3 d = -p0 + p1 * 3.0f - p2 * 3.0f + p3;
    return (a + b * t + c * (t * t) + d * (t * t * t)) * 0.5f;
}

Vector3 TrainCreator::GetCatmullRomPosition(int index, float t01) const {
    const engine::Transform* balls = FindHolder(kBalls);
    const int n = balls != nullptr ? balls->ChildCount() : 0;
    if (n == 0) return Vector3::zero();
    auto ball = [&](int k) { return balls->GetChild(ClampListPos(k))->Position(); };
    const int i = std::clamp(index, 0, n - 1);
    return GetCatmullRomPosition(std::clamp(t01, 0.0f, 1.0f), ball(i - 1), ball(i), ball(i + 1), ball(i + 2));
}

// Works in two passes that share _pathPositions: the first stores the height curve there so that
// GetPathPosition can read it, and the second replaces it with the finished track. With
// createStuff false the samples are coarser and no geometry is made. Fewer than two balls returns
// false before the stored path is touched.
bool TrainCreator::CreateLists(bool createStuff) {
    CalculateTotalPathLength();

    // First pass: the height curve, with horizontal distances.
    engine::Transform& holder = BallTransform();
    const int balls = holder.ChildCount();
    if (balls < 2) return false;
    std::vector<Vector3> ball(static_cast<std::size_t>(balls));
    for (int k = 0; k < balls; ++k)
        ball[static_cast<std::size_t>(k)] = holder.GetChild(k)->Position();
    auto at = [&](int k) { return ball[static_cast<std::size_t>(std::clamp(k, 0, balls - 1))]; };
    // The floor of 0.01 prevents a division by zero and caps a segment at 1000 samples. A
    // BallFrequency of 0.1 gives 100 samples per segment when building and 10 otherwise. Even a
    // value below 1 yields the sample at l = 0, so heights is not empty when back() is read.
    const float perSegment = (createStuff ? 10.0f : 1.0f) / std::max(Path.BallFrequency, 0.01f);
    std::vector<Vector3> heights;
    for (int i = 0; i + 1 < balls; ++i) {
        for (int l = 0; static_cast<float>(l) < perSegment; ++l) {
            const float t = static_cast<float>(l) / perSegment;
            heights.push_back(GetCatmullRomPosition(t, at(i - 1), at(i), at(i + 1), at(i + 2)));
        }
    }
    _pathPositions = heights;
    _pathCumulativeLength.assign(heights.size(), 0.0f);
    for (std::size_t k = 1; k < heights.size(); ++k) {
        const Vector3 step = heights[k] - heights[k - 1];
        // Height is left out so that steep parts do not shift where heights fall on the ground
        // plan: a step of x 3, y 12, z 4 counts as 5, not 13.
        _pathCumulativeLength[k] =
            _pathCumulativeLength[k - 1] + std::sqrt(step.x * step.x + step.z * step.z);
    }
    _pathTotalLength = _pathCumulativeLength.back();
    const float heightCurveLength = _pathTotalLength;

    // Second pass: the track path along the pieces, at the heights of the curve.
    Vector3 start = transform().Position();
    Vector3 heading = transform().Forward();
    float flat = 0.0f;
    int chunk = 0;
    const int chunks = std::max(1, static_cast<int>(std::ceil(_totalPathFlatLength / kChunkLength)));
    // Trailing empty pieces must not count as last, or the closing ring would never be forced.
    int lastPiece = -1;
    for (int p = 0; p < static_cast<int>(Path.TrackPieces.size()); ++p)
        if (GetTrackLength(Path.TrackPieces[static_cast<std::size_t>(p)]) > 0.0f) lastPiece = p;
    std::vector<Vector3> samples;
    bool first = true;
    for (int p = 0; p < static_cast<int>(Path.TrackPieces.size()); ++p) {
        const TrackPiece& piece = Path.TrackPieces[static_cast<std::size_t>(p)];
        const float u = GetTrackLength(piece);
        if (u <= 0.0f) continue;
        // Dividing by n - 1 puts samples on both ends of the piece. A 3 m line gets 15 samples
        // when building, and the joint with the next piece is sampled twice; the repeat has no
        // direction, so it adds no geometry.
        const int n = static_cast<int>(std::ceil(u * (createStuff ? 5.0f : 1.0f)));
        // The centre lies to the right of the heading for a positive angle and to the left for a
        // negative one, matching the direction in which the arc is then turned.
        const Vector3 side = TurnedAboutUp(heading, piece.Angle >= 0.0f ? 90.0f : -90.0f);
        const Vector3 centre = start + side * piece.Radius;
        const Vector3 pieceHeading = heading;
        for (int k = 0; k < n; ++k) {
            // A piece of a single sample (0.2 m or less) is taken at its start.
            const float c = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
            Vector3 point;
            if (piece.IsLine()) {
                point = start + pieceHeading * (c * piece.Length);
            } else {
                point = GetCirclePathPosition(start, centre, c * piece.Angle);
                if (k == n - 1) heading = TurnedAboutUp(pieceHeading, piece.Angle);
            }
            // Plan distance is turned into a fraction, so the height curve stretches to fit the
            // plan. At 50 m of a 200 m plan, a 100 m curve is read at 25 m, and only its y is
            // used.
            const float along = flat + c * u;
            point.y =
                GetPathPosition(_totalPathFlatLength > 0.0f ? along / _totalPathFlatLength : 0.0f, false).y;

            if (createStuff) {
                const Vector3 forward =
                    first ? heading : NormalizedOrZero(point - (samples.empty() ? point : samples.back()));
                // Forward turned a quarter to the right and flattened: +z gives +x. Track on a
                // slope therefore gets no sideways tilt from it.
                const Vector3 right0(forward.z, 0.0f, -forward.x);
                const Vector3 right = NormalizedOrZero(right0);
                Vector3 up0 = Vector3::Cross(heading, right0);
                if (up0.y < 0.0f) up0 = -up0;
                const Vector3 up = NormalizedOrZero(up0);
                const float g =
                    heightCurveLength > 0.0f ? std::clamp(along / heightCurveLength, 0.0f, 1.0f) : 0.0f;
                int next = static_cast<int>(std::floor(g * static_cast<float>(chunks)));
                // At g = 1 the floor gives chunks, one past the end, hence the upper bound. The
                // lower bound keeps the chunk index from going back.
                next = std::clamp(next, chunk, chunks - 1);
                const bool force = first || (p == lastPiece && k == n - 1);
                if (next == chunk) {
                    CreateStuff(point, up, forward, right, force, chunk);
                } else {
                    // The same ring closes the previous chunk and opens the next, so the two
                    // meshes meet without a gap.
                    CreateStuff(point, up, forward, right, true, next - 1);
                    CreateStuff(point, up, forward, right, true, next);
                    chunk = next;
                }
            }
            first = false;
            samples.push_back(point);
        }
        start = samples.back();
        flat += u;
    }

    // Swapped in only after the loop, which was still reading heights from the old list. Lengths
    // now include height, so the train's speed is measured along the slope.
    _pathPositions = samples;
    _pathCumulativeLength.assign(samples.size(), 0.0f);
    for (std::size_t k = 1; k < samples.size(); ++k)
        _pathCumulativeLength[k] =
            _pathCumulativeLength[k - 1] + Vector3::Distance(samples[k], samples[k - 1]);
    _pathTotalLength = _pathCumulativeLength.empty() ? 0.0f : _pathCumulativeLength.back();
    _lowestPathY = samples.empty() ? 0.0f : samples.front().y;
    for (const Vector3& p : samples)
        _lowestPathY = std::min(_lowestPathY, p.y);
    return true;
}

void TrainCreator::CreateStuff(Vector3 position, Vector3 up, Vector3 forward, Vector3 right, bool forceCreate,
                               int messiIndex) {
    if (std::fabs(forward.x) < 0.0001f && std::fabs(forward.y) < 0.0001f && std::fabs(forward.z) < 0.0001f)
        return;
    // Beams are passed false, so a forced ring at an end or a chunk border does not force a beam
    // there too.
    CreateTracks(position, up, forward, right, forceCreate, messiIndex);
    CreateBeams(position, up, forward, right, false, messiIndex);
    CreateDitch(position, up, forward, right, forceCreate, messiIndex);
    CreateConcreteStand(position, up, forward, right, forceCreate, messiIndex);
    CreateRollerCoaster(position, up, forward, right, forceCreate, messiIndex);
}

Vector3 TrainCreator::GetPathPosition(float t01, bool dontLoop) const {
    const std::vector<Vector3>& points = _pathPositions;
    const std::vector<float>& lengths = _pathCumulativeLength;
    const int n = static_cast<int>(points.size());
    if (n == 0) return transform().Position();
    if (n == 1) return points[0];
    // Past the end of an open path the last segment is continued straight: 1.1 on a 200 m path
    // lies 20 m beyond the final point.
    if (t01 > 1.0f && !Train.IsLooping) {
        const Vector3 d = NormalizedOrZero(points[static_cast<std::size_t>(n - 1)] -
                                           points[static_cast<std::size_t>(n - 2)]);
        return points[static_cast<std::size_t>(n - 1)] + d * ((t01 - 1.0f) * _pathTotalLength);
    }
    // Drops whole laps, so 2.3 becomes 0.3 and exactly 1 becomes 0. Negative values are left alone
    // and end up on the first point through the clamp below, which is where cars behind the start
    // are put.
    if (Train.IsLooping && !dontLoop) t01 -= std::max(std::floor(t01), 0.0f);
    const float target = t01 * _pathTotalLength;
    // Guesses the index as if samples were evenly spaced, then walks back or forward to the right
    // segment. With lengths 0, 2, 4, 6, 10 and t01 = 0.5 the target is 5, the guess is 2, and the
    // point lies halfway between samples 2 and 3.
    int i = static_cast<int>(std::nearbyint(std::clamp(t01, 0.0f, 1.0f) * static_cast<float>(n - 1)));
    while (i > 0 && lengths[static_cast<std::size_t>(i - 1)] > target)
        --i;
    int j = 0;
    while (i + j < n - 1 && lengths[static_cast<std::size_t>(i + j + 1)] < target)
        ++j;
    const int k = i + j;
    int a, b;
    if (k == 0) {
        a = 0, b = 1;
    } else if (k == n - 1) {
        a = n - 2, b = n - 1;
    } else if (lengths[static_cast<std::size_t>(k)] < target) {
        a = k, b = k + 1;
    } else {
        a = k - 1, b = k;
    }
    const float ca = lengths[static_cast<std::size_t>(a)], cb = lengths[static_cast<std::size_t>(b)];
    // Joints between pieces can store the same length twice, which would otherwise divide zero by
    // zero.
    const float f = ca == cb ? 0.0f : std::clamp((target - ca) / (cb - ca), 0.0f, 1.0f);
    const Vector3 pa = points[static_cast<std::size_t>(a)], pb = points[static_cast<std::size_t>(b)];
    return pa + (pb - pa) * f;
}
