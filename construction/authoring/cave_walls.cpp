// The cave's walls: the flat noisy wall, the L-shaped wall with its ceiling and the wall with an overhanging
// ceiling along the control points' curve.
#include <algorithm>
#include <cmath>

#include "construction/authoring/cave_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Used before float sizes are cast to long long, since casting a NaN or an infinity is undefined.
bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

// The holder is found by position, not by name: whatever stands as child 0 is taken, and
// AbortChildren destroys what is under it. The control points must therefore stay at child 1,
// where BallTransform looks for them.
engine::Transform& CaveCreator::CreatedStuff() {
    engine::Transform& self = transform();
    if (self.ChildCount() == 0) {
        engine::SceneObject& holder = engine::CreateObject("CreatedStuff", gameObject().scene());
        holder.transform().SetParent(&self, false);
    }
    return *self.GetChild(0);
}

engine::Transform* CaveCreator::BallTransform() const {
    return transform().ChildCount() > 1 ? transform().GetChild(1) : nullptr;
}

// Runs from the last child to the first, because destroying a child at once moves the later ones
// down an index.
void CaveCreator::AbortChildren() {
    engine::Transform& holder = CreatedStuff();
    for (int i = holder.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&holder.GetChild(i)->gameObject());
}

// Clearing comes before the settings are checked, so a refused wall leaves the holder empty.
// CreateLWall and CreateCustomWall do no clearing of their own; call AbortChildren first to
// replace what is there.
bool CaveCreator::Create(std::string* error) {
    AbortChildren();
    return CreateCurvedWall(error);
}

// The result is false in every case, so a check can log, fill in the reason and leave with one
// return statement. A null error is allowed.
bool CaveCreator::Fail(std::string* error, const std::string& why) const {
    engine::Log::Error("CaveCreator {}: {}", gameObject().name(), why);
    if (error != nullptr) *error = why;
    return false;
}

// The finiteness test has to come first: a NaN compares false with everything and would pass the
// Resolution test below.
bool CaveCreator::CheckSettings(std::string* error) const {
    for (float v : {Scale, Seed, Height, Width, MaxDelta, X, Y, MinRadius, MaxRadius, MinLengthFactor,
                    MaxLengthFactor, UvScale, CeilLength, Resolution, CustomParams.WallHeight,
                    CustomParams.WallAngle, CustomParams.CeilingLength}) {
        if (!Finite(v)) return Fail(error, "a setting is not a finite number");
    }
    if (Resolution <= 0.0f) return Fail(error, "Resolution must be above 0");
    return true;
}

// Two rows and two columns are the least the builders can use, because they divide by rows - 1 and
// cols - 1 to get fractions from 0 to 1. The counts are long long so that their product is not cut
// short before it meets the limit.
bool CaveCreator::CheckGrid(long long rows, long long cols, std::string* error, const char* what) const {
    if (rows < 2 || cols < 2)
        return Fail(error, std::string(what) + " needs at least 2 rows of at least 2 points (got " +
                               std::to_string(rows) + " x " + std::to_string(cols) + ")");
    if (rows * cols > kMaxVertices)
        return Fail(error, std::string(what) + " would have " + std::to_string(rows * cols) +
                               " vertices, more than " + std::to_string(kMaxVertices));
    return true;
}

// Noise at Seed + Scale x coordinate / 1000 on both axes: with Seed 5 and Scale 1000, a coordinate
// of 0.5 samples at 5.5. Perlin noise can stray slightly outside 0 to 1, and the clamp keeps the
// walls' offsets within the bounds that MaxDelta sets.
float CaveCreator::Perlin(float a, float b) const {
    return Mathf::Clamp01(Mathf::PerlinNoise(Seed + Scale * a / 1000.0f, Seed + Scale * b / 1000.0f));
}

// Every build starts from a new Messi, so no rows of an earlier wall carry over. Without
// setUvScale the UvScale of a new Messi stays in force.
void CaveCreator::StartMesh(bool setUvScale) {
    messi_ = Messi();
    messi_.Material = Material;
    if (setUvScale) messi_.UvScale = UvScale;
}

// Call it last, after StartMesh and the rows. The collider takes its shape from the same mesh and
// goes on the object that messi_ holds, if there is one.
void CaveCreator::FinishMesh(bool withCollider) {
    std::shared_ptr<engine::Mesh> mesh = messi_.CreateMesh(CreatedStuff(), "lol", false, true);
    if (!withCollider) return;
    if (engine::SceneObject* object = messi_.MeshObject.Get())
        object->AddComponent<engine::MeshCollider>().SetMeshFrom(*mesh);
}

// One row of the flat wall at the height fraction y, running along the forward axis. Noise moves
// each point along the right axis by -MaxDelta to +MaxDelta. It is sampled by fractions of the
// wall rather than by index, so a higher Resolution shows the same surface in finer steps. Width x
// Resolution must give at least 2 points, which callers check with CheckGrid.
std::vector<Vector3> CaveCreator::FlatWallRing(float y) const {
    const engine::Transform& t = transform();
    const Vector3 p = t.Position();
    const Vector3 forward = t.Forward(), right = t.Right(), up = t.Up();
    const int cols = Mathf::CeilToInt(Width * Resolution);
    std::vector<Vector3> ring;
    ring.reserve(static_cast<std::size_t>(cols));
    for (int j = 0; j < cols; ++j) {
        // With Width 10 and Resolution 2 there are 20 points, so d runs from 0/19 to 19/19 and
        // both ends of the wall are reached exactly.
        const float d = static_cast<float>(j) / static_cast<float>(cols - 1);
        ring.push_back(p + forward * (Width * d) + up * (Height * y) +
                       right * (MaxDelta * (2.0f * Perlin(d, y) - 1.0f)));
    }
    return ring;
}

bool CaveCreator::CreateWall(std::string* error) {
    if (!CheckSettings(error)) return false;
    const long long rows = static_cast<long long>(std::ceil(Height * Resolution));
    // Must round as FlatWallRing does, or the grid that is checked would differ from the one that
    // is built.
    const long long cols = static_cast<long long>(std::ceil(Width * Resolution));
    if (!CheckGrid(rows, cols, error, "the wall")) return false;
    StartMesh(false);
    for (long long i = 0; i < rows; ++i) {
        // Height 4 at Resolution 2 gives 8 rows, with y going from 0/7 at the foot to 7/7 at the
        // top.
        const float y = static_cast<float>(i) / static_cast<float>(rows - 1);
        messi_.AddVertices(FlatWallRing(y), false, false, false, true);
    }
    FinishMesh(false);
    return true;
}

bool CaveCreator::CreateCurvedWall(std::string* error) {
    return CreateWall(error);
}

bool CaveCreator::CreateLWall(std::string* error) {
    if (!CheckSettings(error)) return false;
    const long long rows = static_cast<long long>(std::ceil(Height * Resolution));
    const long long cols = static_cast<long long>(std::ceil(Width * Resolution));
    const long long m = static_cast<long long>(std::ceil(CeilLength * Resolution));
    // The ceiling adds m - 1 rows because its first row is the wall's top row; a CeilLength of 0
    // adds none. The second check is needed because the ceiling can hide a wall that is too low: 1
    // wall row and m = 5 pass as 5 rows, yet the wall would divide by rows - 1 = 0.
    if (!CheckGrid(rows + std::max(m - 1, 0LL), cols, error, "the L-shaped wall") ||
        !CheckGrid(rows, cols, error, "the L-shaped wall"))
        return false;
    StartMesh(true);
    for (long long i = 0; i < rows; ++i) {
        const float y = static_cast<float>(i) / static_cast<float>(rows - 1);
        messi_.AddVertices(FlatWallRing(y), false, false, false, true);
    }
    // The ceiling goes on from the top row, reaching back against the right axis.
    const engine::Transform& t = transform();
    const Vector3 p = t.Position();
    const Vector3 forward = t.Forward(), right = t.Right(), up = t.Up();
    // Starts at 1 so that the shared top row is not laid twice. With m below 2 the loop does not
    // run, and m - 1 is never a zero divisor.
    for (long long k = 1; k < m; ++k) {
        const float c = static_cast<float>(k) / static_cast<float>(m - 1);
        std::vector<Vector3> ring;
        for (long long j = 0; j < cols; ++j) {
            const float d = static_cast<float>(j) / static_cast<float>(cols - 1);
            // The second noise coordinate goes on from 1 to 2, where the wall's rows ended at 1,
            // so the pattern runs on into the ceiling.
            ring.push_back(p + forward * (Width * d) + up * Height - right * (CeilLength * c) +
                           up * (MaxDelta * (1.0f - 2.0f * Perlin(d, c + 1.0f))));
        }
        messi_.AddVertices(ring, false, false, false, true);
    }
    FinishMesh(false);
    return true;
}

// Empty when there is no child 1, which GetCatmullRomPosition relies on to notice missing control
// points.
std::vector<Vector3> CaveCreator::ControlPointPositions() const {
    std::vector<Vector3> points;
    if (const engine::Transform* balls = BallTransform()) {
        for (const engine::Transform* child : balls->Children())
            points.push_back(child->Position());
    }
    return points;
}

// Holds an index at the ends of the control point list: with 4 points, -1 becomes 0 and 5 becomes
// 3. With no points it still gives 0, so callers must rule out an empty list before indexing.
int CaveCreator::ClampListPos(int pos) const {
    const engine::Transform* balls = BallTransform();
    const int count = balls != nullptr ? balls->ChildCount() : 0;
    return Mathf::Clamp(pos, 0, std::max(count - 1, 0));
}

// A Catmull-Rom curve through the control points: t = 0 gives point index and t = 1 the next one,
// while the neighbours on either side shape the bend. At the ends the clamped index repeats the
// end point in place of the missing neighbour.
Vector3 CaveCreator::GetCatmullRomPosition(int index, float t) const {
    const std::vector<Vector3> points = ControlPointPositions();
    if (points.empty()) return Vector3::zero();
    index = ClampListPos(index);
    t = Mathf::Clamp01(t);
    const Vector3 p0 = points[static_cast<std::size_t>(ClampListPos(index - 1))];
    const Vector3 p1 = points[static_cast<std::size_t>(index)];
    const Vector3 p2 = points[static_cast<std::size_t>(ClampListPos(index + 1))];
    const Vector3 p3 = points[static_cast<std::size_t>(ClampListPos(index + 2))];
    const Vector3 a = p1 * 2.0f;
    const Vector3 b = p2 - p0;
    const Vector3 c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    const Vector3 d = p1 * 3.0f - p0 - p2 * 3.0f + p3;
    return (a + b * t + c * (t * t) + d * (t * t * t)) * 0.5f;
}

// Lays cross sections along the curve, each running up the wall to the path and then out along the
// ceiling. The control points thus mark the edge where wall and ceiling meet, not the foot. All
// checks come before StartMesh, so a refusal leaves messi_ as it was.
bool CaveCreator::CreateCustomWall(std::string* error) {
    if (!CheckSettings(error)) return false;
    const engine::Transform* balls = BallTransform();
    const int controlPoints = balls != nullptr ? balls->ChildCount() : 0;
    if (controlPoints < 2) return Fail(error, "the curved-path wall needs at least 2 control points in child 1");
    std::vector<Vector3> path;
    for (int index = 0; index + 1 < controlPoints; ++index) {
        // Ten samples per segment, t from 0 to 0.9; t = 1 is left out because the next segment
        // starts on that same point. Three control points give 20 samples.
        for (int s = 0; s < 10; ++s)
            path.push_back(GetCatmullRomPosition(index, static_cast<float>(s) / 10.0f));
    }
    const float wallHeight = CustomParams.WallHeight;
    const float ceilingLength = CustomParams.CeilingLength;
    const long long a = static_cast<long long>(std::ceil(wallHeight * Resolution));
    const long long b = static_cast<long long>(std::ceil(ceilingLength * Resolution));
    // A ceiling of fewer than 2 points is dropped rather than refused, as the fraction below
    // divides by b - 1.
    const bool ceiling = CustomParams.DrawCeiling && b >= 2;
    if (a < 2) return Fail(error, "the curved-path wall needs WallHeight x Resolution of at least 2 points");
    const long long perSection = a + (ceiling ? b - 1 : 0);
    // An upper bound: a path sample gets at most one section, and the first sample gets none.
    if (perSection * static_cast<long long>(path.size()) > kMaxVertices)
        return Fail(error, "the curved-path wall would have more than " + std::to_string(kMaxVertices) +
                               " vertices");

    StartMesh(true);
    // The distance left until the next section. It starts below zero so that the first step lays
    // one.
    float budget = -1.0f;
    float g = 0.0f;
    const std::size_t last = path.size() - 1;
    for (std::size_t k = 1; k <= last; ++k) {
        budget -= Vector3::Distance(path[k], path[k - 1]);
        // The last sample gets a section even with budget left, so the wall reaches the end of the
        // path.
        if (budget > 0.0f && k != last) continue;
        // Sections are meant to lie 1 / Resolution apart, 0.5 at Resolution 2. Resolutions under
        // 0.05 count as 0.05, which caps the addition at 20.
        budget += 1.0f / std::max(Resolution, 0.05f);

        Vector3 dir = path[k] - path[k - 1];
        // Height is dropped so that side stays level on a sloping path. A step with no horizontal
        // length gives a zero direction instead of a division by zero.
        dir.y = 0.0f;
        dir = dir.Magnitude() <= 0.00001f ? Vector3::zero() : dir / dir.Magnitude();
        const Vector3 side = Quaternion::AngleAxis(-90.0f, Vector3::up()) * dir;
        const Vector3 wall = Quaternion::AngleAxis(CustomParams.WallAngle, dir) * Vector3::down();
        g += Vector3::Distance(path[k], path[1]);
        float r = 0.0f;
        std::vector<Vector3> section;
        section.reserve(static_cast<std::size_t>(perSection));
        for (long long i = 0; i < a; ++i) {
            if (!section.empty()) r += Vector3::Distance(section.back(), path[k]);
            // Falls from 1 to 0, so the points start at the foot and end at the path.
            const float along = 1.0f - static_cast<float>(i) / static_cast<float>(a - 1);
            // The noise term runs from -0.1 to 1 times MaxDelta: with MaxDelta 2, a point moves up
            // to 2 away from the ceiling's side but no more than 0.2 towards it.
            section.push_back(path[k] + wall * (along * wallHeight) -
                              side * (MaxDelta * (1.1f * Perlin(g, r) - 0.1f)));
        }
        if (ceiling) {
            for (long long i = 1; i < b; ++i) {
                r += Vector3::Distance(section.back(), path[k]);
                const float out = static_cast<float>(i) / static_cast<float>(b - 1);
                const Vector3 candidate = path[k] + side * (out * ceilingLength) -
                                          wall * (MaxDelta * (1.1f * Perlin(g, r) - 0.1f));
                const Vector3 lastPoint = section.back();
                // From i = 3 both earlier points belong to the ceiling, so the corner between wall
                // and ceiling is not taken for a fold.
                if (i >= 3) {
                    const Vector3 before = section[section.size() - 2];
                    // The ceiling never folds back on itself: a turn of more than 90 degrees repeats the
                    // last point instead.
                    if (Vector3::Angle(candidate - lastPoint, lastPoint - before) > 90.0f) {
                        // Repeating the point instead of dropping it keeps every section at
                        // perSection points, so the rows match in length.
                        section.push_back(lastPoint);
                        continue;
                    }
                }
                section.push_back(candidate);
            }
        }
        std::reverse(section.begin(), section.end());
        messi_.AddVertices(section, false, false, false, true);
    }
    FinishMesh(AddCollider);
    return true;
}
