// A scaffold under a ramp: two faces of uprights, ledgers and random diagonals along the ramp's sides,
// joined by cross beams under the slab, laid out in bays and storeys over the ramp's extent.
#include <algorithm>
#include <cmath>

#include "construction/ramp_creator.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

using engine::Vector3;

// Measures the ramp through GetPoint, lays a grid of bays and storeys over that extent, then
// spawns uprights with their cross beams, long ledgers and finally the members of each cell.
// InitializeCurveValues has to come first, as followsPath_ and GetPoint depend on it.
void RampCreator::CreateConstructionScaffolding() {
    const SupportBeams& s = SupportBeamParams;
    if (!s.CreatSupportBeams || s.Type != SupportBeams::SupportBeamType::ConstructionScaffolding) return;
    // The grid runs straight along the forward axis, so a ramp bent along the path gets no
    // scaffold.
    if (followsPath_) {
        engine::Log::Error("Curved construction scaffolding not supported! ({})", name());
        return;
    }
    const float vd = s.ScaffoldingVerticalDivision, hd = s.ScaffoldingHorizontalDivision;
    const float pct = s.ScaffoldingDiagonalPercentage01;
    // The comparisons are negated so that NaN fails as well. The floor of 0.1 bounds the beam
    // count: a ramp 20 long has at most about 200 bays.
    if (!(vd >= 0.1f) || !(hd >= 0.1f) || !(pct >= 0.0f && pct <= 1.0f)) {
        engine::Log::Error(
            "Ei-järkeviä arvoja SupportBeamParamsissa!!! Tätä peliä pelataan myös koiralaitteilla! ({})",
            name());
        return;
    }
    const Vector3 pos = transform().Position();
    // Extremes are relative to the ramp's position and start at 0, so that position is part of the
    // extent even if every sample lies to one side. It also makes the else branches sound, since
    // no value is above the maximum and below the minimum at once.
    float maxZ = 0.0f, minZ = 0.0f, maxY = 0.0f, minY = 0.0f;
    for (int i = 1; i <= 99; ++i) {
        const Vector3 p = GetPoint(static_cast<float>(i) / 99.0f) - pos;
        if (p.z > maxZ) {
            maxZ = p.z;
        } else if (p.z < minZ) {
            minZ = p.z;
        }
        if (p.y > maxY) {
            maxY = p.y;
        } else if (p.y < minY) {
            minY = p.y;
        }
    }
    // Rounded up so the last bay covers the end: an extent of 10 with bays of 3 gives 4 bays, 5
    // rows of uprights and a scaffold 12 long.
    const int cols = static_cast<int>(std::ceil((maxZ - minZ) / hd));
    const float height = maxY - minY + s.ScaffoldingExtraLengthOnTop + s.ScaffoldingExtraLengthOnBottom;
    const int levels = static_cast<int>(std::ceil(height / vd));
    // Back end of the grid at its lowest level, on the centre line; the faces lie one side vector
    // to either hand.
    const Vector3 origin =
        pos + Vector3::forward() * minZ + Vector3::up() * (minY - s.ScaffoldingExtraLengthOnBottom);
    const Vector3 side = Vector3::right() * (RampParams.Width / 2.0f + BorderParams.Width);
    const bool trim = s.ScaffoldingTrimAboveStructure, bricks = s.ScaffoldingDrawCornerBricks;
    const float base = s.ScalloldingBasePoleWidth, thin = s.ScaffoldingSupportPoleWidth;
    const float cb = s.ScaffoldingCornerBrickWidth;
    // Grid corner: face is 1 or -1, c counts bays and l storeys. With bays of 3 and storeys of 2,
    // node(1, 2, 3) lies 6 forward and 6 up on the right face.
    auto node = [&](float face, int c, int l) {
        return origin + side * face + Vector3::forward() * (static_cast<float>(c) * hd) +
               Vector3::up() * (static_cast<float>(l) * vd);
    };
    auto brick = [&](Vector3 at) {
        SpawnCube(at + Vector3::up() * (cb / 2.0f), at - Vector3::up() * (cb / 2.0f), Vector3::right(), cb,
                  cb, true, 1.0f, false);
    };

    // One entry per row of uprights, hence one more than there are bays.
    std::vector<Vector3> tops(static_cast<std::size_t>(std::max(cols + 1, 0)));
    for (int c = 0; c <= cols; ++c) {
        const Vector3 colBase = origin + Vector3::forward() * (static_cast<float>(c) * hd);
        // Called for its cross beams even when nothing is trimmed; the returned point is the
        // height at which trimmed uprights end.
        const std::optional<Vector3> reached = SpawnScaffoldingRampSupports(colBase, colBase);
        Vector3 upright = Vector3::up() * height;
        if (trim) {
            Vector3& top = tops[static_cast<std::size_t>(c)];
            if (reached) {
                top = *reached;
            } else if (c > 0) {
                // A row that misses the ramp takes over the height of the row before it.
                top = tops[static_cast<std::size_t>(c - 1)];
            } else {
                engine::Log::Error("RampCreator '{}': scaffolding creation failed at its first column",
                                   name());
            }
            upright = Vector3::up() * (top.y - origin.y);
        }
        for (const float face : {1.0f, -1.0f}) {
            const Vector3 foot = colBase + side * face;
            SpawnCube(foot, foot + upright, Vector3::right(), base, base, true, 1.0f, false);
            if (bricks && trim) brick(foot + upright);
        }
    }
    if (!trim) {
        // Untrimmed ledgers run the whole length in one piece, starting with the ground level.
        for (int l = 0; l < levels; ++l)
            for (const float face : {1.0f, -1.0f})
                SpawnCube(node(face, 0, l), node(face, cols, l), Vector3::right(), thin, thin, true, 1.0f,
                          false);
    }
    for (int c = 0; c < cols; ++c) {
        // Storeys start at 1 because a cell spans from level l - 1 up to l.
        for (int l = 1; l < levels; ++l) {
            const float levelY = origin.y + static_cast<float>(l) * vd;
            // A cell is made only if the uprights at both its ends rise above its upper level: for
            // a level at 4, tops of 5 and 3.5 leave it out. Skipped cells take no random draws.
            if (trim && !(tops[static_cast<std::size_t>(c)].y > levelY &&
                          tops[static_cast<std::size_t>(c + 1)].y > levelY))
                continue;
            // Four draws per cell, taken whether or not the diagonal is made.
            auto diagonal = [&](Vector3 from, Vector3 to) {
                if (engine::Random::Value() <= pct)
                    SpawnCube(from, to, Vector3::right(), thin, thin, false, 1.0f, false);
            };
            // The first and third calls cross on the right face, the second and fourth on the
            // left. Their order fixes which draw belongs to which diagonal.
            diagonal(node(1, c, l - 1), node(1, c + 1, l));
            diagonal(node(-1, c, l - 1), node(-1, c + 1, l));
            diagonal(node(1, c, l), node(1, c + 1, l - 1));
            diagonal(node(-1, c, l), node(-1, c + 1, l - 1));
            SpawnCube(node(1, c, l), node(1, c + 1, l), Vector3::right(), thin, thin, false, 1.0f, false);
            SpawnCube(node(-1, c, l), node(-1, c + 1, l), Vector3::right(), thin, thin, false, 1.0f, false);
            if (bricks) {
                brick(node(1, c + 1, l));
                brick(node(-1, c, l));
                brick(node(1, c, l));
                brick(node(-1, c + 1, l));
            }
        }
    }
}

// Lays cross beams under the slab at the z of start and returns the centre of the highest, or
// nothing when the ramp does not pass there.
std::optional<Vector3> RampCreator::SpawnScaffoldingRampSupports(Vector3 start, Vector3 /*end*/) {
    const float base = SupportBeamParams.ScalloldingBasePoleWidth;
    const float thickness = RampParams.Thickness;
    const Vector3 side = Vector3::right() * (RampParams.Width / 2.0f + BorderParams.Width);
    auto crossBeam = [&](Vector3 at) {
        SpawnCube(at + side, at - side, Vector3::up(), base, base, false, 1.0f, false);
    };
    if (RampParams.RampType != RampType::Circle) {
        const float length = RampParams.Length;
        // Distance along the ramp as a share of its length; a ramp of length 0 is sampled at its
        // start.
        const float x01 = length != 0.0f ? (start.z - transform().Position().z) / length : 0.0f;
        // The beam's upper face touches the slab's underside: thickness 0.2 and a beam of 0.1 put
        // its centre 0.25 below the surface.
        const Vector3 centre = GetPoint(x01) - Vector3::up() * (thickness + base / 2.0f);
        crossBeam(centre);
        return centre;
    }
    const Circle& circle = RampParams.CircleData;
    const Vector3 c = CircleCentre();
    // Beam centres lie on a larger circle, outside the slab by half a beam.
    const float reach = thickness + circle.Radius + base / 2.0f;
    const float a = std::fabs(start.z - c.z);
    // The column stands beyond that circle, so there is no crossing, and acos would be undefined.
    if (reach < a || reach <= 0.0f) return std::nullopt;
    // Height of the crossing as a share of reach: with a = 3 and reach = 5 it is 0.8, which makes
    // 4 above or below the centre.
    const float k = std::sin(std::acos(a / reach));
    const Vector3 arcStart = GetPoint(0.0f) - c, arcEnd = GetPoint(1.0f) - c;
    std::optional<Vector3> highest;
    // The upper crossing is tried first, so the first one accepted is the highest.
    for (const float sign : {1.0f, -1.0f}) {
        const Vector3 candidate(start.x, c.y + sign * reach * k, start.z);
        const Vector3 p = candidate - c;
        const Vector3 pEnd = Vector3::Cross(p, arcEnd);
        // True when p lies between the two arc ends on the shorter way round. For an arc of 180
        // degrees or more the ramp occupies the longer way, so the test below is reversed: at 270
        // degrees the short arc is the 90 degree gap.
        const bool onShortArc = Vector3::Dot(Vector3::Cross(arcStart, p), pEnd) >= 0.0f &&
                                Vector3::Dot(Vector3::Cross(arcStart, arcEnd), pEnd) >= 0.0f;
        if ((circle.InscribedAngle < 180.0f) == onShortArc) {
            crossBeam(candidate);
            if (!highest) highest = candidate;
        }
    }
    return highest;
}
