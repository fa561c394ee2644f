// A-stands (splayed legs with X bracing), single stands (plain legs) and cylinder stands (a pipe on two
// posts with collars).
#include <cmath>

#include "construction/brace_steps.h"
#include "construction/support_stand_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector3 Turn(Vector3 v, float degrees, Vector3 axis) {
    return Quaternion::AngleAxis(degrees, axis) * v;
}

}  // namespace

// Builds each stand at its StandTop and ties it to the one before. In single mode one A-frame
// stands under the top and the linking beam takes the collider; otherwise two frames stand half a
// width to either side and the crossbeam between them takes it.
void SupportStandCreator::SpawnAStandStructure() {
    const Vector3 f = transform().Forward();
    const Vector3 up = transform().Up();
    const float w = Params.Width, b = Params.BeamWidth;
    const bool collide = Params.AddCollider;
    // The stand's right kept level, whatever the component's roll or pitch.
    Vector3 flat(f.x, 0.0f, f.z);
    // A forward that points straight up or down leaves no horizontal part, and dividing by its
    // length would spoil every position that follows.
    flat = flat.Magnitude() > 0.00001f ? flat / flat.Magnitude() : Vector3::zero();
    // Half the width to the right: a forward of (0, 0, 1) and a width of 4 give (2, 0, 0). The
    // vertical case gives zero and is replaced by world right on the next line.
    Vector3 g = Turn(flat, 90.0f, Vector3::up()) * (w / 2.0f);
    if (g.Magnitude() < 0.001f) g = Vector3::right() * (w / 2.0f);
    const int n = StandCount();
    for (int k = 0; k < n; ++k) {
        const Vector3 s = StandTop(k);
        if (Params.CreateSingle) {
            SpawnAStand(s);
            if (k >= 1) SpawnCube(s, StandTop(k - 1), up, b, b, true, 1.0f, collide);
            continue;
        }
        const Vector3 l = s - g, r = s + g;
        SpawnCube(l, r, up, b, b, true, 1.0f, collide);
        SpawnAStand(l);
        SpawnAStand(r);
        if (k >= 1) {
            const Vector3 previous = StandTop(k - 1);
            SpawnCube(l, previous - g, up, b, b, true, 1.0f, false);
            SpawnCube(r, previous + g, up, b, b, true, 1.0f, false);
        }
    }
}

// Builds one A-frame from its top point. A turn of 90 degrees about the right axis would bring
// forward straight down, so turns of 90 - va and 90 + va lean the legs by va to the front and to
// the back. Length is measured along the leg: 3 units at 15 degrees reach only about 2.9 down.
void SupportStandCreator::SpawnAStand(Vector3 leftStart) {
    const Vector3 f = transform().Forward(), r = transform().Right(), up = transform().Up();
    const float va = AStand.VerticalBeamAngle, ha = AStand.HorizontalBeamAngle;
    const float spacing = AStand.DistanceBetweenHorizontalBeams;
    const float length = Params.Length, b = Params.BeamWidth;
    const Vector3 p = leftStart;
    SpawnCube(p, p + Turn(f, va - 90.0f, -r) * length, up, b, b, false, 1.0f, false);
    SpawnCube(p, p + Turn(f, -90.0f - va, -r) * length, up, b, b, false, 1.0f, false);

    std::string problem;
    // The angles are tested first and the spacing only if they pass, so at most one problem is
    // reported. Zero steps leave the bracing loop empty while the legs already placed remain.
    const int steps = BracesMeetLegs(va, ha, problem) ? SpacedSteps(length, spacing, problem) : 0;
    if (!problem.empty()) ReportOnce(problem + "; the A-stands are left without bracing");
    const float sinVa = std::sin(va * engine::Mathf::Deg2Rad);
    // These are the divisors of the sine rule. The front one falls to zero when va + ha is 90,
    // where the brace runs parallel to the leg, so the divisions below happen only for angles that
    // BracesMeetLegs has accepted.
    const float towardsBack = std::sin((90.0f - va + ha) * engine::Mathf::Deg2Rad);
    const float towardsFront = std::sin((90.0f - va - ha) * engine::Mathf::Deg2Rad);
    const Vector3 axis = r.Normalized();
    const Vector3 e1 = Turn(f, ha, axis), e2 = Turn(f, -ha, axis);
    // The two braces of an X are shifted sideways by 0.01 and 0.02, so that they share no plane
    // with each other or with the legs, where their faces would flicker.
    const Vector3 q = -axis * 0.01f;
    for (int i = 1; i <= steps; ++i) {
        const float s = spacing * static_cast<float>(i);
        const Vector3 o = p - up * s;
        // Sine rule: the lengths at which a brace tilted by ha meets the back and the front leg.
        const float h = s * sinVa / towardsBack;
        // With va 15, ha 30 and s 2, h is about 0.54 and g about 0.73. The downward end is the
        // longer one because the legs spread towards the ground; the mirrored brace swaps the two
        // lengths between front and back.
        const float g = s * sinVa / towardsFront;
        SpawnCube(o - e1 * h + q, o + e1 * g + q, up, b, b, false, 1.0f, false);
        SpawnCube(o + e2 * h + q * 2.0f, o - e2 * g + q * 2.0f, up, b, b, false, 1.0f, false);
    }
}

// Same layout as the A-stands, but with straight legs along the component's own up, and sides
// taken from its own right rather than a levelled one, so a rolled component tilts the whole
// stand.
void SupportStandCreator::SpawnSingle() {
    const Vector3 f = transform().Forward(), r = transform().Right(), up = transform().Up();
    const float w = Params.Width, length = Params.Length, b = Params.BeamWidth;
    const bool collide = Params.AddCollider;
    const int n = StandCount();
    for (int k = 0; k < n; ++k) {
        const Vector3 s = StandTop(k);
        if (Params.CreateSingle) {
            // The leg runs along up itself, so forward serves as the reference for its cross
            // section.
            SpawnCube(s, s - up * length, f, b, b, true, 1.0f, false);
            if (k >= 1) SpawnCube(s, StandTop(k - 1), up, b, b, true, 1.0f, collide);
            continue;
        }
        const Vector3 l = s - r * (w / 2.0f), rr = s + r * (w / 2.0f);
        SpawnCube(l, rr, up, b, b, true, 1.0f, collide);
        SpawnCube(l, l - up * length, f, b, b, false, 1.0f, false);
        SpawnCube(rr, rr - up * length, f, b, b, false, 1.0f, false);
        if (k >= 1) {
            const Vector3 previous = StandTop(k - 1);
            SpawnCube(l, previous - r * (w / 2.0f), up, b, b, true, 1.0f, false);
            SpawnCube(rr, previous + r * (w / 2.0f), up, b, b, true, 1.0f, false);
        }
    }
}

// Each stand is a horizontal pipe that overhangs the posts by OusideRibbonAmount on both sides,
// with a collar and a post at each end of Width. Posts of neighbouring stands are joined by beams.
void SupportStandCreator::SpawnCylidnerStand() {
    // One side would make the angle step in SpawnCylidner divide by zero, and a scale of 0 would
    // press the whole texture onto a single point.
    if (Cylinder.NumberOfSides < 2 || Cylinder.UvScale == 0.0f) {
        ReportOnce("Cylinder needs NumberOfSides of 2 or more and a UvScale other than 0; no cylinder stand");
        return;
    }
    const Vector3 r = transform().Right(), up = transform().Up();
    const float w = Params.Width, length = Params.Length;
    const float radius = Cylinder.Radius, t = Cylinder.RibbonWidth, o = Cylinder.OusideRibbonAmount;
    const auto pipeMaterial = Cylinder.Material != ::MaterialType::None ? GetMaterial(Cylinder.Material)
                                                                        : Cylinder.OverridedMaterial;
    const Vector3 postUp = (r * t).Normalized();
    const int n = StandCount();
    for (int k = 0; k < n; ++k) {
        const Vector3 s = StandTop(k);
        // The pipe's ring is |down| times the radius: r squared, a look the stored levels are built around.
        SpawnCylidner(s, -up * radius, r * (w / 2.0f + o), pipeMaterial, Params.AddCollider);
        for (const float sideSign : {1.0f, -1.0f}) {
            const Vector3 post = s + r * (sideSign * w / 2.0f);
            // The collar is RibbonWidth wide along the pipe. Its ring follows the same product as
            // the pipe's: radius 0.5 and ribbon 0.1 give 0.25 for the pipe and 0.3 for the collar,
            // so the collar stands proud of it.
            SpawnCylidner(post, -up * (radius + t), r * (t / 2.0f));
            SpawnCube(post, post - up * length, postUp, t, t, false, 1.0f, false);
            if (k >= 1) {
                const Vector3 previous = StandTop(k - 1) + r * (sideSign * w / 2.0f);
                SpawnCube(post, previous, up, t, t, true, 1.0f, false);
            }
        }
    }
}

// Position is the middle of the pipe, right is half its length along the axis, and the ring's
// radius is the length of down times Cylinder.Radius. Wall and caps are separate meshes, so the
// edge between them stays sharp and each has its own texture coordinates.
void SupportStandCreator::SpawnCylidner(Vector3 position, Vector3 down, Vector3 right,
                                        std::shared_ptr<engine::Material> material, bool addCollider) {
    const int m = Cylinder.NumberOfSides;
    const float s = Cylinder.UvScale, radius = Cylinder.Radius;
    if (m < 2) return;
    Messi wall, caps;
    const Vector3 axis = right.Normalized();
    // The last point falls on the first again: 5 points lie at 0, 90, 180, 270 and 360 degrees and
    // make four faces. The doubled point lets the texture run to its end instead of jumping back
    // within the last face.
    auto angle = [m](int j) { return static_cast<float>(j) / static_cast<float>(m - 1) * 360.0f; };
    auto capCoord = [](float degrees, float scale) {
        // The 270 degrees put angle 0, which is the down direction, at the bottom of the texture
        // circle: (0, -scale).
        const float a = (degrees + 270.0f) * engine::Mathf::Deg2Rad;
        return Vector2(std::cos(a) * scale, std::sin(a) * scale);
    };

    Vector3 centre = position + right;
    float u = 0.0f;
    for (int j = 0; j < m; ++j) {
        const Vector3 point = centre + Turn(down, angle(j), axis) * radius;
        if (j > 0) u += Vector3::Distance(wall.Vertices.back(), point) * s;
        wall.Vertices.push_back(point);
        wall.UVs.emplace_back(u, 0.0f);
        caps.Vertices.push_back(point);
        caps.UVs.push_back(capCoord(angle(j), s * radius));
        if (j < m - 1) {
            // The vertices from m on belong to the second ring, which is added only in the next
            // loop; the indexes count on that order. With m = 5 the first face is 0, 5, 1 and 1,
            // 5, 6.
            wall.Tris.insert(wall.Tris.end(), {j, m + j, j + 1, j + 1, m + j, m + j + 1});
            caps.Tris.insert(caps.Tris.end(), {j, j + 1, 2 * m});
        }
    }
    centre = position - right;
    const float ideal = s * 2.0f * engine::Mathf::PI * radius / static_cast<float>(m);
    for (int j = 0; j < m; ++j) {
        const Vector3 point = centre + Turn(down, angle(j), axis) * radius;
        wall.Vertices.push_back(point);
        wall.UVs.emplace_back(ideal * static_cast<float>(j), 2.0f * right.Magnitude() * s);
        caps.Vertices.push_back(point);
        caps.UVs.push_back(capCoord(angle(j), down.Magnitude() * s));
        // The opposite order from the first cap, so that this end faces the other way.
        if (j < m - 1) caps.Tris.insert(caps.Tris.end(), {m + j + 1, m + j, 2 * m + 1});
    }
    // The two centres must come last, after both rings, because the cap triangles already refer to
    // them as 2 * m and 2 * m + 1.
    caps.Vertices.insert(caps.Vertices.end(), {position + right, position - right});
    caps.UVs.insert(caps.UVs.end(), {Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f)});
    if (!material) material = GetMaterial();
    wall.Material = caps.Material = material;
    CreateMesh(wall, "Cylinder", addCollider);
    CreateMesh(caps, "Cylinder2", false);
}
