/*
 * Builds a sampled line from start to goal and converts between world positions and progress along
 * it. Build fills three parallel arrays (points, directions, length shares) that the queries index
 * together, so they must keep the same size. A position query first finds the nearest index and
 * then projects onto a neighbouring segment; a progress query walks a cursor held by the caller.
 * Searches and projections ignore height, while the length shares are measured with it.
 */
#include "level/path_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/mathf.h"

using engine::Mathf;
using engine::Vector3;

namespace {

float DistanceIgnoreY(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 FlatUnit(Vector3 v) {
    v.y = 0.0f;
    const float m = v.Magnitude();
    // Coinciding points, or points straight above each other, give a zero direction instead of a
    // division by almost nothing.
    return m < 0.00001f ? Vector3::zero() : v / m;
}

Vector3 UnitOrZero(Vector3 v) {
    const float m = v.Magnitude();
    return m <= 0.00001f ? Vector3::zero() : v / m;
}

}  // namespace

float SignedHeading(Vector3 d) {
    const Vector3 f = Vector3::forward();
    const float lengths = f.Magnitude() * d.Magnitude();
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN, hence the clamp. acos
    // gives no side, so the cross product's up part supplies the sign: (1, 0, 0) gives +90, (-1,
    // 0, 0) gives -90, and straight back gives +180.
    const float angle = std::acos(Mathf::Clamp(Vector3::Dot(f, d) / lengths, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    return Vector3::Dot(Vector3::up(), Vector3::Cross(f, d)) >= 0.0f ? angle : -angle;
}

void CurvedPath::Build(Vector3 start, const std::vector<PathCurve>& curves, Vector3 goal) {
    std::vector<Vector3> points{start};
    for (const PathCurve& curve : curves) {
        const Vector3 p = points.back();
        const float d = Vector3::Distance(p, curve.StartPosition);
        const Vector3 u = UnitOrZero(curve.StartPosition - p);
        // A gap of 250 gets step 2, with points at 1, 3, 5 and so on up to 249. The loop stops
        // half a unit short so that no fill point crowds the curve's first sample.
        const int step = d > 100.0f ? static_cast<int>(d / 100.0f) : 1;
        for (float t = 1.0f; t < d - 0.5f; t += static_cast<float>(step))
            points.push_back(p + u * t);
        if (curve.PathPoints != nullptr)
            points.insert(points.end(), curve.PathPoints->begin(), curve.PathPoints->end());
    }
    const Vector3 e = curves.empty() ? start : curves.back().EndPosition;
    const float d = Vector3::Distance(e, goal);
    const Vector3 u = UnitOrZero(goal - e);
    for (float k = 1.0f; k < d; k += 1.0f)
        points.push_back(e + u * k);
    points.push_back(goal);

    const std::size_t n = points.size();
    distance01.assign(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i)
        distance01[i] = distance01[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    const float total = distance01.back();
    if (total > 0.0f) {
        for (float& v : distance01)
            v /= total;
    }
    // Matters when all points coincide: the total is then 0, the division is skipped, and the goal
    // would otherwise keep a share of 0.
    distance01.back() = 1.0f;

    pathDirections.assign(n, Vector3::zero());
    for (std::size_t i = 0; i + 1 < n; ++i)
        pathDirections[i] = FlatUnit(points[i + 1] - points[i]);
    // The last point has no successor, so it takes the direction of the segment leading to it.
    if (n >= 2) pathDirections[n - 1] = pathDirections[n - 2];
    pathPoints = std::move(points);
}

int CurvedPath::GetIndex(Vector3 pos, bool searchAll, int fromIndex) const {
    const int n = Count();
    if (n == 0) return 0;
    if (searchAll) {
        int best = 0;
        float bestDistance = DistanceIgnoreY(pos, pathPoints[0]);
        for (int i = 1; i < n; ++i) {
            const float d = DistanceIgnoreY(pos, pathPoints[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    // The climb stops at the first point whose neighbours are no nearer. Where the line bends back
    // close to itself, it therefore stays on the stretch around fromIndex, while the full scan may
    // jump to the other one. The strict comparisons stop it on ties.
    int i = std::clamp(fromIndex, 0, n - 1);
    while (i + 1 < n && DistanceIgnoreY(pos, pathPoints[i + 1]) < DistanceIgnoreY(pos, pathPoints[i]))
        ++i;
    while (i > 0 && DistanceIgnoreY(pos, pathPoints[i - 1]) < DistanceIgnoreY(pos, pathPoints[i]))
        --i;
    return i;
}

PathPosition CurvedPath::PositionNear(Vector3 pos, int i) const {
    PathPosition r;
    const int n = Count();
    if (n < 2) {
        if (n == 1) r.Position = Vector3(pathPoints[0].x, 0.0f, pathPoints[0].z);
        return r;
    }
    int a = 0;
    int b = 1;
    if (i >= n - 1) {
        a = n - 2;
        b = n - 1;
    } else if (i > 0) {
        // Chooses the segment before or after point i. With points at z 0, 10 and 20 and i = 1, z
        // = 8 is 8 from the first point, less than the segment's 10, so segment 0-1 is used with t
        // = 0.8; z = 12 falls to segment 1-2 with t = 0.2.
        if (DistanceIgnoreY(pos, pathPoints[i - 1]) < DistanceIgnoreY(pathPoints[i - 1], pathPoints[i])) {
            a = i - 1;
            b = i;
        } else {
            a = i;
            b = i + 1;
        }
    }
    const Vector3 A(pathPoints[a].x, 0.0f, pathPoints[a].z);
    const Vector3 B(pathPoints[b].x, 0.0f, pathPoints[b].z);
    const Vector3 V(pos.x, 0.0f, pos.z);
    const float lengthSq = (B - A).SqrMagnitude();
    const float t = lengthSq <= 0.0f ? 0.0f : Mathf::Clamp01(Vector3::Dot(V - A, B - A) / lengthSq);
    r.Position = Vector3(A.x + (B.x - A.x) * t, 0.0f, A.z + (B.z - A.z) * t);
    // Directions are blended rather than angles, so halfway between headings 170 and -170 the
    // result points backward instead of averaging to 0.
    r.Angle = SignedHeading(pathDirections[a] + (pathDirections[b] - pathDirections[a]) * t);
    r.Percentage01 = distance01[a] + (distance01[b] - distance01[a]) * t;
    return r;
}

PathPosition CurvedPath::PositionAt(float percentage01, int& previousIndex) const {
    PathPosition r;
    // Returned as given, while the position is held to the line's ends: 1.2 yields the goal's
    // position and still reports 1.2.
    r.Percentage01 = percentage01;
    const int n = Count();
    if (n < 2) return r;
    const auto& d = distance01;
    // The cursor makes small steps in progress cheap, since the walk starts where the last call
    // ended. Each follower needs its own.
    int k = std::clamp(previousIndex, 0, n - 1);
    while (k < n - 1 && std::fabs(percentage01 - d[k + 1]) < std::fabs(percentage01 - d[k]))
        ++k;
    // Stopping at index 1 is enough, because the choice below still picks segment 0-1 for values
    // near the start.
    while (k >= 2 && std::fabs(percentage01 - d[k - 1]) < std::fabs(percentage01 - d[k]))
        --k;
    previousIndex = k;
    int a = 0;
    int b = 1;
    if (k == n - 1) {
        a = k - 1;
        b = k;
    } else if (k > 0) {
        // With shares 0, 0.25, 0.5 and 1, a value of 0.3 stops at k = 1. Its 0.3 from the first
        // share is not below 0.25, so segment 1-2 is taken with t = 0.2.
        if (std::fabs(percentage01 - d[k - 1]) < std::fabs(d[k - 1] - d[k])) {
            a = k - 1;
            b = k;
        } else {
            a = k;
            b = k + 1;
        }
    }
    const float t = d[a] == d[b] ? 0.0f : Mathf::Clamp01((percentage01 - d[a]) / (d[b] - d[a]));
    const Vector3 A = pathPoints[a];
    const Vector3 B = pathPoints[b];
    r.Position = Vector3(A.x + (B.x - A.x) * t, 0.0f, A.z + (B.z - A.z) * t);
    r.Angle = SignedHeading(pathDirections[a] + (pathDirections[b] - pathDirections[a]) * t);
    return r;
}

std::vector<Vector3> CurvedPath::PathFrom(Vector3 position, float distance) const {
    std::vector<Vector3> out;
    if (pathPoints.empty()) return out;
    const int i = GetIndex(position, true, 0);
    out.push_back(pathPoints[i]);
    for (int j = i + 1; j < Count() && distance > 0.0f; ++j) {
        // Measured from the last point kept, so close samples add up: at 0.3 apart, every second
        // one is kept. The last step may overshoot: points 1 apart and a distance of 2.5 give the
        // first point and three more.
        const float step = DistanceIgnoreY(pathPoints[j], out.back());
        if (step > 0.5f) {
            out.push_back(pathPoints[j]);
            distance -= step;
        }
    }
    return out;
}

int CurvedPath::GetClosestIndexBinary(float percentage01) const {
    const int n = Count();
    if (n == 0) return 0;
    int lo = 0;
    int hi = n - 1;
    int mid = 0;
    for (int iteration = 0; iteration < 1000; ++iteration) {
        // At most two candidates remain; a tie goes to hi, and a path of one point arrives here at
        // once with lo equal to hi.
        if (lo + 1 >= hi) {
            return std::fabs(percentage01 - distance01[lo]) < std::fabs(percentage01 - distance01[hi]) ? lo
                                                                                                       : hi;
        }
        // At least one index lies between lo and hi here, so mid differs from both and the range
        // shrinks on each pass.
        mid = (lo + hi) / 2;
        if (std::fabs(percentage01 - distance01[lo]) < std::fabs(percentage01 - distance01[hi])) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return mid;
}
