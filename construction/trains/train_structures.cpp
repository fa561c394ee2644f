// The concrete viaduct (deck with railings on round pillars) and the roller-coaster structure (a square
// beam under the track on splayed legs), from the same samples as the rails.
#include <cmath>

#include "construction/trains/train_creator.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"

using engine::Vector3;

namespace {

// Points of a ring of `faces` points round centre in the plane across forward; the last point closes the
// ring on the first.
std::vector<Vector3> Ring(Vector3 centre, Vector3 up, Vector3 forward, int faces, float radius) {
    std::vector<Vector3> ring;
    ring.reserve(static_cast<std::size_t>(faces));
    for (int j = 0; j < faces; ++j) {
        // Dividing by faces - 1 brings the last point to 360 degrees, so 5 faces give 0, 90, 180,
        // 270, 360 and a four-sided ring. A single face would divide zero by zero, which is why
        // callers require at least 2.
        const float angle = static_cast<float>(j) / static_cast<float>(faces - 1) * 360.0f;
        ring.push_back(centre + (engine::Quaternion::AngleAxis(angle, up) * forward) * radius);
    }
    return ring;
}

}  // namespace

// Pillars and deck go into separate meshes and keep separate previous positions, because pillars
// follow a fixed spacing and deck rings follow the bends.
void TrainCreator::CreateConcreteStand(Vector3 pos, Vector3 up, Vector3 forward, Vector3 right,
                                       bool forceCreate, int messiIndex) {
    if (!ConcreteStand.CreateConcreteStand) return;
    const ConcreteStandParameters& c = ConcreteStand;
    const auto at = static_cast<std::size_t>(messiIndex);
    // Spacing is checked whatever forceCreate says. When a chunk border calls this twice at one
    // position, the second call measures a distance of 0, so a positive StandDivision yields one
    // pillar.
    if (Vector3::Distance(pos, _previousConcreteStandPosition) >= c.StandDivision) {
        _previousConcreteStandPosition = pos;
        if (c.StandFaces >= 2) {
            std::vector<Vector3> top = Ring(pos, up, forward, c.StandFaces, c.StandWidth / 2.0f);
            std::vector<Vector3> bottom = top;
            // Lowered along the world's down and not along the track's, so pillars hang straight
            // on a slope.
            for (Vector3& p : bottom)
                p += Vector3::down() * c.StandHeihgt;
            _concreteStandsMessi[at]->AddVertices(top, false, false, false, true);
            _concreteStandsMessi[at]->AddVertices(bottom, false, false, true, true);
        }
    }
    // Straight track needs no rings between its ends, so one is added only after at least 1 m and
    // a turn of MaxAngle. The previous position moves only when a ring is placed, which lets small
    // turns across skipped samples add up.
    const bool turned = Vector3::Distance(pos, _previousConcretePosition) >= 1.0f &&
                        TurnFrom(_previousConcretePosition, pos, forward) >= c.MaxAngle;
    if (!forceCreate && !turned) return;
    _previousConcretePosition = pos;
    const Vector3 centre = pos - up * 0.05f;
    const float w = c.Width, r = c.RailingWidth, h = c.RailingHeight, d = c.Depth;
    // A trough outline: along the underside, up the left outer wall, over its railing, down to the
    // deck, across, and over the right railing. The ninth point repeats the first to close it.
    // With Width 2 and RailingWidth 0.2 the inner walls stand 1.8 m from the middle.
    const std::vector<Vector3> ring = {
        centre - up * d + right * w,       centre - up * d - right * w, centre + up * h - right * w,
        centre + up * h - right * (w - r), centre - right * (w - r),    centre + right * (w - r),
        centre + up * h + right * (w - r), centre + up * h + right * w, centre - up * d + right * w};
    _concreteMessi[at]->AddVertices(ring, false, false, false, true);
}

// The legs are spaced by StandDivision and the beam's rings are placed by turn, each with its own
// previous position.
void TrainCreator::CreateRollerCoaster(Vector3 pos, Vector3 up, Vector3 forward, Vector3 right,
                                       bool forceCreate, int messiIndex) {
    if (!RollerCoaster.CreateRollerCoaster) return;
    const RollerCoasterParameters& rc = RollerCoaster;
    const float beamWidth = TrackParams()._BeamWidth, b = rc.BottomBeamWidht;
    const auto at = static_cast<std::size_t>(messiIndex);
    if (Vector3::Distance(pos, _previousRollerCoasterStandPosition) >= rc.StandDivision) {
        _previousRollerCoasterStandPosition = pos;
        const Vector3 top = pos + Vector3::down() * (beamWidth + b);
        // The sideways distance from a leg's top to its foot: 30 degrees over a height of 10 gives
        // about 5.77 m.
        const float reach = std::tan(rc.StandAngle * engine::Mathf::Deg2Rad) * rc.StandHeihght;
        Messi& legs = *_rollercoasterStandMessi[at];
        if (rc.CreateRoundStands) {
            if (rc.StandFaces >= 2) {
                for (const float side : {-1.0f, 1.0f}) {
                    // A cone from the beam's underside to a collar, then a tube slanting out to the foot.
                    const std::vector<Vector3> tip(static_cast<std::size_t>(rc.StandFaces), top);
                    std::vector<Vector3> collar = Ring(top, up, forward, rc.StandFaces, rc.StandWidth / 2.0f);
                    // The foot is copied before the collar is lowered, so both drops are measured
                    // from the leg's top. Copying it afterwards would add the collar's drop to the
                    // leg's height.
                    std::vector<Vector3> foot = collar;
                    for (Vector3& p : collar)
                        p += Vector3::down() * (beamWidth + 2.0f * b);
                    for (Vector3& p : foot)
                        p += Vector3::down() * rc.StandHeihght + right * (side * reach);
                    // The rings go in from top to bottom with equal point counts; the tip repeats
                    // one point to match the other two.
                    legs.AddVertices(tip, false, false, false, true);
                    legs.AddVertices(collar, false, false, false, true);
                    legs.AddVertices(foot, false, false, true, true);
                }
            }
        } else {
            // Square legs take their thickness from StandWidth both ways and mirror the same reach
            // to either side.
            SpawnCube(legs, top, top + Vector3::down() * rc.StandHeihght + right * reach, up, rc.StandWidth,
                      rc.StandWidth, false, 1.0f, false);
            SpawnCube(legs, top, top + Vector3::down() * rc.StandHeihght - right * reach, up, rc.StandWidth,
                      rc.StandWidth, false, 1.0f, false);
        }
    }
    const bool turned = Vector3::Distance(pos, _previousRollerCoasterPosition) >= 1.0f &&
                        TurnFrom(_previousRollerCoasterPosition, pos, forward) >= rc.MaxAngle;
    if (!forceCreate && !turned) return;
    _previousRollerCoasterPosition = pos;
    // On level track with beamWidth 0.2 and b 0.4, the beam's top face lies 0.4 below the track
    // and its bottom 0.8. The legs start at 0.6, so their tops are hidden inside the beam.
    const Vector3 q = pos + Vector3::down() * (b / 2.0f + beamWidth);
    // Four corners of a square of side b, with the first repeated to close the outline.
    const std::vector<Vector3> ring = {q + right * (b / 2.0f), q + right * (b / 2.0f) - up * b,
                                       q - right * (b / 2.0f) - up * b, q - right * (b / 2.0f),
                                       q + right * (b / 2.0f)};
    _rollercoasterMessi[at]->AddVertices(ring, false, false, false, true);
}
