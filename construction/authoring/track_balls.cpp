/*
 * Lays height control points along a track's ground plan, drops them onto the ground, and converts
 * between positions and fractional indexes on a sampled path. The plan is walked piece by piece,
 * each starting where the one before ended and with its end heading. CreateBalls only settles the
 * number of points, so UpdateBalls has to follow to spread them, and RaycastGround then sets
 * heights at those places. The state they share is the children of the holder, whose order is the
 * order along the track. The path index functions at the end keep no state and work on the samples
 * passed in.
 */
#include "construction/authoring/track_balls.h"

#include <algorithm>
#include <cmath>

#include "engine/base/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kCastAbove = 200.0f;
// Twice kCastAbove, so the search reaches as far below a point as above it: a ball at height 10 is
// tested from 210 down to -190.
constexpr float kCastLength = 400.0f;

// Turned by degrees about the vertical, positive from +z towards +x (the plan's right turn).
Vector3 TurnedAboutUp(Vector3 v, float degrees) {
    return engine::Quaternion::AngleAxis(degrees, Vector3::up()) * v;
}

// Drops the vertical part before normalising. A heading that points straight up or down has
// nothing left to divide by, so forward is used instead.
Vector3 FlatUnit(Vector3 v) {
    v.y = 0.0f;
    const float length = v.Magnitude();
    return length > 0.00001f ? v / length : Vector3::forward();
}

// One piece of the plan laid from its start and heading.
struct LaidPiece {
    // Borrowed from the caller's list, which must outlive this object.
    const BalledTrack::Piece* piece;
    Vector3 start;
    Vector3 heading;
    Vector3 centre;  // of an arc
    float length;

    // Takes a fraction from 0 to 1 of the piece. On an arc, the arm from centre to start is turned
    // by that share of the angle, so equal fractions are equal distances.
    Vector3 At(float fraction) const {
        if (piece->line) return start + heading * (fraction * piece->length);
        return centre + TurnedAboutUp(start - centre, fraction * piece->angle);
    }
    Vector3 EndHeading() const { return piece->line ? heading : TurnedAboutUp(heading, piece->angle); }
};

// Puts the arc's centre one radius to the side it turns to. From the origin heading +z, with
// radius 10 and angle 90, the centre is (10, 0, 0), the end is (10, 0, 10) and the end heading is
// +x.
LaidPiece Lay(const BalledTrack::Piece& piece, Vector3 start, Vector3 heading) {
    const Vector3 side = TurnedAboutUp(heading, piece.angle >= 0.0f ? 90.0f : -90.0f);
    return {&piece, start, heading, start + side * piece.radius, PieceFlatLength(piece)};
}

}  // namespace

float PieceFlatLength(const BalledTrack::Piece& piece) {
    // The share of a full circle that the arc covers: 90 degrees at radius 10 gives about 15.7.
    // The sign of the angle only sets the side, so it is dropped here.
    const float length = piece.line ? piece.length : std::fabs(piece.angle) * kTwoPi * piece.radius / 360.0f;
    return std::max(length, 0.0f);
}

float PlanFlatLength(const std::vector<BalledTrack::Piece>& pieces) {
    float total = 0.0f;
    for (const BalledTrack::Piece& piece : pieces)
        total += PieceFlatLength(piece);
    return total;
}

int BallCount(float flatLength, float ballFrequency) {
    // A frequency below 0.01 counts as 0.01. For example, 125 m at 0.1 gives 12.5 and so 12
    // points. The negated test below also sends a NaN to the minimum of 2.
    const double n = std::floor(static_cast<double>(flatLength) * std::max(ballFrequency, 0.01f));
    // A plan too long to count is a mistake in its pieces; keep the point count sane.
    if (!(n >= 3.0)) return 2;
    // Capped while still a double, because converting a value beyond the int range would be
    // undefined.
    return static_cast<int>(std::min(n, 100000.0));
}

void CreateBalls(BalledTrack& track) {
    engine::Transform& holder = track.BallHolder();
    const int n = BallCount(PlanFlatLength(track.Pieces()), track.BallFrequency());
    // Counts down so that removing a child does not shift the indexes still to be visited.
    for (int i = holder.ChildCount() - 1; i >= n; --i)
        engine::DestroyImmediate(&holder.GetChild(i)->gameObject());
    while (holder.ChildCount() < n) {
        // The number in the name is the index the ball will have: with 3 children and 5 wanted,
        // Ball3 and Ball4 are made.
        engine::SceneObject& ball =
            engine::CreateObject("Ball" + std::to_string(holder.ChildCount()), holder.gameObject().scene());
        ball.transform().SetParent(&holder, false);
        ball.transform().SetPosition(track.PlanStart());
    }
}

// Walks pieces and balls together in one pass. With 5 balls on pieces of 40 and 60, the targets
// are 0, 25, 50, 75 and 100; ball 2 lies on the second piece at (50 - 40) / 60 of its length.
void UpdateBalls(BalledTrack& track) {
    engine::Transform& holder = track.BallHolder();
    const int n = holder.ChildCount();
    if (n == 0) return;
    const std::vector<BalledTrack::Piece> pieces = track.Pieces();
    const float total = PlanFlatLength(pieces);
    auto place = [&holder](int k, Vector3 p) {
        engine::Transform& ball = *holder.GetChild(k);
        ball.SetPosition(Vector3(p.x, ball.Position().y, p.z));
    };
    Vector3 start = track.PlanStart();
    Vector3 heading = FlatUnit(track.PlanHeading());
    float d = 0.0f;
    int next = 0;
    for (const BalledTrack::Piece& piece : pieces) {
        const LaidPiece laid = Lay(piece, start, heading);
        // Skipping also protects the division below. Heading is left alone too, so an arc with
        // radius 0 does not turn the pieces after it.
        if (laid.length <= 0.0f) continue;  // an empty piece has no points of its own
        for (; next < n; ++next) {
            const float target = n > 1 ? total * static_cast<float>(next) / static_cast<float>(n - 1) : 0.0f;
            // The ball belongs to a later piece, and next keeps its value for it. A target exactly
            // on a joint stays with the earlier piece.
            if (target > d + laid.length) break;
            place(next, laid.At((target - d) / laid.length));
        }
        start = laid.At(1.0f);
        heading = laid.EndHeading();
        d += laid.length;
    }
    // Rounding in the summed lengths could leave the last target just past the final piece, so the
    // last ball is set to the end directly. If all pieces are empty, that is the plan's start.
    place(n - 1, start);
}

int RaycastGround(BalledTrack& track) {
    // The objects the rays pass through are hidden meanwhile, then shown as they were.
    std::vector<std::pair<engine::SceneObject*, bool>> hidden;
    for (engine::SceneObject* o : track.CastThrough()) {
        if (o == nullptr) continue;
        // The object's own active flag is stored before it is cleared, so one that was already
        // hidden stays hidden afterwards.
        hidden.emplace_back(o, o->activeSelf());
        o->SetActive(false);
    }
    engine::Transform& holder = track.BallHolder();
    const float offset = track.GroundOffset();
    int moved = 0;
    for (int k = 0; k < holder.ChildCount(); ++k) {
        engine::SceneObject& ball = holder.GetChild(k)->gameObject();
        const bool active = ball.activeSelf();
        // Hidden during its own ray, which starts above it and could otherwise hit the ball's own
        // collider.
        ball.SetActive(false);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ball.transform().Position() + Vector3::up() * kCastAbove,
                                     Vector3::down(), hit, kCastLength, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
            // On a slope the lift also moves the ball sideways: an offset of 1 on 45 degrees gives
            // about 0.71 up and 0.71 across.
            ball.transform().SetPosition(hit.point + hit.normal * offset);
            ++moved;
        }
        ball.SetActive(active);
    }
    // Restored in reverse for the sake of duplicates. An object listed twice was stored as active,
    // then as inactive; going backwards, the first and true state is applied last.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
        it->first->SetActive(it->second);
    return moved;
}

// Finds the nearest sample, then projects onto the segment towards its nearer neighbour. With
// samples at x 0, 10 and 20 and a position at 13, sample 1 is nearest, sample 2 is the nearer
// neighbour, and the result is 1.3.
float PathIndexFromPosition(const std::vector<Vector3>& samples, Vector3 position) {
    const int count = static_cast<int>(samples.size());
    if (count < 2) return 0.0f;
    auto distance = [&](int i) { return (samples[static_cast<std::size_t>(i)] - position).SqrMagnitude(); };
    int a = 0;
    for (int i = 1; i < count; ++i)
        if (distance(i) < distance(a)) a = i;
    int lo = a, hi = a + 1;
    // The two ends have a single neighbour, so they are decided before a - 1 and a + 1 are both
    // read.
    if (a == 0) {
        lo = 0, hi = 1;
    } else if (a == count - 1 || distance(a - 1) < distance(a + 1)) {
        lo = a - 1, hi = a;
    }
    const Vector3 from = samples[static_cast<std::size_t>(lo)];
    const Vector3 step = samples[static_cast<std::size_t>(hi)] - from;
    const float span = step.SqrMagnitude();
    const float f = span > 0.0f ? Vector3::Dot(position - from, step) / span : 0.0f;
    return static_cast<float>(lo) + std::clamp(f, 0.0f, 1.0f);
}

Vector3 PathIndexPosition(const std::vector<Vector3>& samples, float index) {
    if (samples.empty()) return Vector3::zero();
    const float last = static_cast<float>(samples.size() - 1);
    // The negated comparison also catches NaN, which yields the last sample. Past both tests the
    // index lies strictly between the ends, so its ceil is a valid sample.
    if (!(index < last)) return samples.back();
    if (!(index > 0.0f)) return samples.front();
    const float lower = std::floor(index);
    const Vector3 a = samples[static_cast<std::size_t>(lower)];
    const Vector3 b = samples[static_cast<std::size_t>(std::ceil(index))];
    return a + (b - a) * (index - lower);
}

// Steps from sample to sample, using up the distance. With samples 10 apart, starting at 0.5 and
// travelling 12, it spends 5 to reach sample 1, has 7 left and returns 1.7. Travelling -12 from
// 1.7 leads back to 0.5.
float DeltaPathIndex(const std::vector<Vector3>& samples, float startIndex, float distanceTravelled) {
    const int count = static_cast<int>(samples.size());
    if (count < 2 || !std::isfinite(startIndex) || !std::isfinite(distanceTravelled)) return 0.0f;
    auto at = [&samples](int i) { return samples[static_cast<std::size_t>(i)]; };
    float r = std::fabs(distanceTravelled);
    const int s = distanceTravelled < 0.0f ? -1 : 1;
    Vector3 q = PathIndexPosition(samples, startIndex);
    const float clamped = std::clamp(startIndex, 0.0f, static_cast<float>(count));
    // b is the next sample in the direction of travel. At a whole index it is the start sample
    // itself, at distance 0, and the loop moves on from it if there is any travel.
    int b = static_cast<int>(s < 0 ? std::floor(clamped) : std::ceil(clamped));
    if (b < 0) return 0.0f;
    if (b >= count) return static_cast<float>(count);
    while (r > Vector3::Distance(q, at(b))) {
        r -= Vector3::Distance(q, at(b));
        q = at(b);
        b += s;
        if (b < 0) return 0.0f;
        if (b >= count) return static_cast<float>(count);
    }
    // The sample behind q, on the side the travel came from.
    const int from = b - s;
    // Not moved past the start's own sample: the start index stands.
    if (from < 0 || from >= count) return std::clamp(startIndex, 0.0f, static_cast<float>(count - 1));
    const float step = Vector3::Distance(at(from), at(b));
    // A zero-length step holds q on both of its samples.
    if (!(step > 0.0f)) return static_cast<float>(b);
    // q lies on the step (at the start's fraction on the first): the travel left goes on from there.
    return static_cast<float>(from) + static_cast<float>(s) * (Vector3::Distance(at(from), q) + r) / step;
}
