// Steel stands under a ramp, placed while its surface is built: an A-fork, vertical legs, authored legs
// or a side mount. Every member is a box beam in the ramp's support mesh.
#include <cmath>

#include "construction/box_beam.h"
#include "construction/brace_steps.h"
#include "construction/ramp_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Rotates v by degrees about axis; the length of v is kept.
Vector3 Turn(Vector3 v, float degrees, Vector3 axis) {
    return Quaternion::AngleAxis(degrees, axis) * v;
}

}  // namespace

// Asked as the surface advances; beamsSpawned is both the count so far and the index of the next
// stand. Answers true once x01 has reached that stand's position.
bool RampCreator::ShouldCreateSupportBeam(float x01, int beamsSpawned) {
    const SupportBeams& s = SupportBeamParams;
    if (!s.CreatSupportBeams || beamsSpawned >= s.NumberOfOfStands ||
        s.Type == SupportBeams::SupportBeamType::ConstructionScaffolding) {
        return false;
    }
    if (!s.OverrideStandPositions) {
        float position = 0.5f;
        // A single stand goes in the middle, which also avoids dividing by zero below.
        if (s.NumberOfOfStands != 1) {
            position = static_cast<float>(beamsSpawned) / static_cast<float>(s.NumberOfOfStands - 1);
            // Stands are spread evenly and the outer two pulled in from the edges: three stands
            // come out at 0.01, 0.5 and 0.99.
            if (position < 0.001f) position = 0.01f;
            if (position > 0.999f) position = 0.99f;
        }
        return x01 >= position;
    }
    // OverridedPosition counts only for a single stand and only above 0; otherwise the array is
    // used.
    if (s.NumberOfOfStands == 1 && s.OverridedPosition > 0.0f) return x01 >= s.OverridedPosition;
    const auto at = static_cast<std::size_t>(beamsSpawned);
    if (at >= s.OverridedPositionArray.size()) {
        // A stand without a position is left out, reported once per build.
        if (!reportedOverrideArray_) {
            if (s.OverridedPositionArray.empty()) {
                engine::Log::Error("Overrided Position Array is empty!");
            } else {
                engine::Log::Error(
                    "RampCreator '{}': {} stands but {} override positions; the rest are left out", name(),
                    s.NumberOfOfStands, s.OverridedPositionArray.size());
            }
            reportedOverrideArray_ = true;
        }
        return false;
    }
    // Just the entry of the next stand is compared, so positions belong in ascending order; a
    // smaller one later is already passed when its turn comes.
    return x01 >= s.OverridedPositionArray[at];
}

// A surface going straight up has no flat forward, and turning a zero vector gives zero, so the
// world's right stands in.
Vector3 RampCreator::StandFrame::Right(float k) const {
    const Vector3 right = Turn(flatForward, 90.0f, Vector3::up());
    return (right.Magnitude() < 0.001f ? Vector3::right() : right) * k;
}

// Works out the directions a stand is built from: the heading flattened to the ground, its left,
// and drop, the offset from the surface to the centre of the top bar. Passing null for raised
// rules out stands above the surface.
RampCreator::StandFrame RampCreator::MakeStandFrame(Vector3 forward, Vector3 levelForward, int singleIndex,
                                                    bool* raised) const {
    const SupportBeams& s = SupportBeamParams;
    StandFrame frame;
    const Vector3 flat(forward.x, 0.0f, forward.z);
    frame.flatForward = flat.Magnitude() > 0.00001f ? flat / flat.Magnitude() : Vector3::zero();
    frame.left = Turn(frame.flatForward, -90.0f, Vector3::up());
    if (frame.left.Magnitude() < 0.001f) frame.left = Vector3::left();
    // Perpendicular to the slope, past the slab and half the bar: a beam of 0.3 and a thickness of
    // 0.2 give 0.35.
    frame.drop = Turn(forward, -90.0f, frame.left) * (s.BeamWidth / 2.0f + RampParams.Thickness);
    const auto at = static_cast<std::size_t>(singleIndex);
    // The index is checked against 0 before it is used, since -1 becomes a huge number in the
    // cast.
    const bool above = raised != nullptr && s.UseSingleSupportBeams && singleIndex >= 0 &&
                       at < s.SingleSupportBeamParameters.size() &&
                       s.SingleSupportBeamParameters[at].CreateSupportAbove;
    // Above the surface there is no slab to clear, so half a beam is enough, and the direction is
    // straight up whatever the slope.
    if (above) frame.drop = Vector3::up() * (s.BeamWidth / 2.0f);
    if (raised != nullptr) *raised = above;
    // A surface running against the level hangs its stand on the other side.
    if (levelForward.Magnitude() > 0.001f && Vector3::Angle(forward, levelForward) > 90.0f)
        frame.drop = -frame.drop;
    return frame;
}

// Lays a bar across the ramp, then two legs from near its ends. The leg form is chosen in order:
// side mount, authored single legs, A-fork, plain vertical.
void RampCreator::SpawnSupportBeamStand(Vector3 position, Vector3 forward, Vector3 levelForward,
                                        int singleIndex) {
    const SupportBeams& s = SupportBeamParams;
    if (s.Type == SupportBeams::SupportBeamType::SideMount) {
        SpawnSideSupportBeam(position, forward, levelForward, singleIndex);
        return;
    }
    bool raised = false;
    // Giving the address of raised is what allows this stand to sit above the surface.
    const StandFrame frame = MakeStandFrame(forward, levelForward, singleIndex, &raised);
    const float bw = s.BeamWidth;
    const float halfWidth = RampParams.Width / 2.0f;
    const Vector3 top = position + frame.drop;
    const Vector3 u = frame.drop.Normalized();
    // The bar sticks out by SupportBeamOutsideAmount on either side: a width of 2 and an amount of
    // 0.2 make it 2.4 long.
    SpawnCube(top + frame.Right(s.SupportBeamOutsideAmount + halfWidth),
              top - frame.Right(s.SupportBeamOutsideAmount + halfWidth), u, bw, bw, true, 1.0f, false);
    // Legs hang from the middle of the overhang, 1.1 from the centre in that example, so they
    // clear the ramp's edge.
    const Vector3 legLeft = top - frame.Right(s.SupportBeamOutsideAmount / 2.0f + halfWidth);
    const Vector3 legRight = top + frame.Right(s.SupportBeamOutsideAmount / 2.0f + halfWidth);

    if (s.UseSingleSupportBeams) {
        const auto at = static_cast<std::size_t>(singleIndex);
        // A stand without its own entry uses the shared length and the default angle; an entry
        // replaces both.
        SingleSupportBeamParameters legs;
        legs.Length = s.VerticalBeamLenght;
        if (singleIndex >= 0 && at < s.SingleSupportBeamParameters.size())
            legs = s.SingleSupportBeamParameters[at];
        const Vector3 dir = Turn(Vector3::down(), legs.Angle, Vector3::right());
        // A quarter turn from the leg's direction, because the up vector of a beam must not run
        // along the beam itself.
        const Vector3 legUp = Turn(dir, 90.0f, Vector3::right());
        SpawnCube(legRight, legRight + dir * legs.Length, legUp, bw, bw, false, 1.0f, false);
        SpawnCube(legLeft, legLeft + dir * legs.Length, legUp, bw, bw, false, 1.0f, false);
        return;
    }
    // Angles under 0.01 count as vertical, since both legs of a fork would then fall on the same
    // line.
    if (s.VerticalBeamAngle >= 0.01f) {
        SpawnForkLegs(legLeft, legRight, frame);
        return;
    }
    const Vector3 legUp = Turn(Vector3::down(), 90.0f, Vector3::right());
    SpawnCube(legRight, legRight + Vector3::down() * s.VerticalBeamLenght, legUp, bw, bw, false, 1.0f, false);
    SpawnCube(legLeft, legLeft + Vector3::down() * s.VerticalBeamLenght, legUp, bw, bw, false, 1.0f, false);
}

// Spawns a pair of spread legs at each side of the ramp and, when the angles allow it, crossed
// braces between them at regular depths.
void RampCreator::SpawnForkLegs(Vector3 legLeft, Vector3 legRight, const StandFrame& frame) {
    const SupportBeams& s = SupportBeamParams;
    const float bw = s.BeamWidth;
    const float va = s.VerticalBeamAngle, ha = s.HorizontalBeamAngle, length = s.VerticalBeamLenght;
    const Vector3 hf = frame.flatForward;
    // Each leg leans VerticalBeamAngle off the vertical: at 20 degrees the turns are -110 and -70,
    // one to the back and one to the front.
    const Vector3 back = Turn(hf, -90.0f - va, frame.left);
    const Vector3 front = Turn(hf, va - 90.0f, frame.left);
    const Vector3 legUp = -frame.drop.Normalized();
    SpawnCube(legLeft, legLeft + front * length, legUp, bw, bw, false, 1.0f, false);
    SpawnCube(legLeft, legLeft + back * length, legUp, bw, bw, false, 1.0f, false);
    SpawnCube(legRight, legRight + back * length, legUp, bw, bw, false, 1.0f, false);
    SpawnCube(legRight, legRight + front * length, legUp, bw, bw, false, 1.0f, false);

    std::string problem;
    // The angles are checked before the steps are counted, because the sines below are divisors:
    // 60 and 30 degrees would make towardsBack zero. With no steps the loop is skipped and the
    // legs stand alone.
    const int steps =
        BracesMeetLegs(va, ha, problem) ? SpacedSteps(length, s.DistanceBetweenHorizontalBeams, problem) : 0;
    // Reported for the first stand only, as the rest share the same angles.
    if (!problem.empty() && !reportedBraceAngles_) {
        engine::Log::Error("RampCreator '{}': {}; the stands are left without bracing", name(), problem);
        reportedBraceAngles_ = true;
    }
    const float sinVa = std::sin(va * engine::Mathf::Deg2Rad);
    const float towardsFront = std::sin((90.0f - va + ha) * engine::Mathf::Deg2Rad);
    const float towardsBack = std::sin((90.0f - va - ha) * engine::Mathf::Deg2Rad);
    // Starts at 1: at depth 0 the legs meet and a brace would have no length.
    for (int i = 1; i <= steps; ++i) {
        const float depth = s.DistanceBetweenHorizontalBeams * static_cast<float>(i);
        const Vector3 lb = legLeft + Vector3::down() * depth;
        const Vector3 rb = legRight + Vector3::down() * depth;
        const Vector3 a = (rb - lb).Normalized();
        // Sideways shifts of 0.01 and 0.02 keep the two crossing braces from lying in the same
        // plane.
        const Vector3 e = a * -0.01f;
        // Sine rule: where a brace tilted by ha meets the front and the back leg at this depth.
        const float jF = depth * sinVa / towardsFront;
        // jF belongs to the end that tilts up, jB to the one that tilts down and so has further to
        // go. With legs at 20 degrees, braces at 30 and a depth of 1 they are about 0.35 and 0.53;
        // with level braces they are equal.
        const float jB = depth * sinVa / towardsBack;
        const Vector3 k = Turn(hf, ha, a);
        const Vector3 o = Turn(hf, -ha, a);
        // The second brace mirrors the first: its raised end is at the front, the other's at the
        // back, while both pass through b.
        for (const Vector3 b : {lb, rb}) {
            SpawnCube(b - k * jF + e, b + k * jB + e, legUp, bw, bw, false, 1.0f, false);
            SpawnCube(b + o * jF + e * 2.0f, b - o * jB + e * 2.0f, legUp, bw, bw, false, 1.0f, false);
        }
    }
}

// One bar across the ramp and no legs, with a separate overhang for each side. MakeStandFrame gets
// -1 and null, so the bar is not raised by a single stand's setting.
void RampCreator::SpawnSideSupportBeam(Vector3 position, Vector3 forward, Vector3 levelForward,
                                       int /*singleIndex*/) {
    const SupportBeams& s = SupportBeamParams;
    const StandFrame frame = MakeStandFrame(forward, levelForward, -1, nullptr);
    const float halfWidth = RampParams.Width / 2.0f;
    Vector3 reach = frame.Right(halfWidth + s.RightOverAbount);
    if (levelForward.Magnitude() > 0.001f) {
        // Right is meant as seen along the level. Where the ramp runs against it the reach is
        // turned round, so RightOverAbount stays on the same side of the level.
        const Vector3 levelRight = Turn(levelForward, 90.0f, Vector3::up());
        if (Vector3::Angle(reach, levelRight) > 90.0f) reach = -reach;
    }
    const Vector3 top = position + frame.drop;
    SpawnCube(top + reach, top - reach.Normalized() * (halfWidth + s.LeftOverAbount), frame.drop.Normalized(),
              s.BeamWidth, s.BeamWidth, true, 1.0f, false);
}

// Appends a box to the ramp's one support mesh, which stands and scaffold share. A beam that
// AppendBoxBeam refuses is logged and the build goes on without it.
void RampCreator::SpawnCube(Vector3 start, Vector3 end, Vector3 upDirection, float xScale, float yScale,
                            bool drawEnds, float uvScale, bool /*cullThisUsingLOD*/) {
    if (!AppendBoxBeam(_cubeMessi, start, end, upDirection, xScale, yScale, drawEnds, uvScale))
        engine::Log::Error("ERHE: trying to create zero sized cube!!!!");
}

// Shorthand for a square cross-section.
void RampCreator::SpawnCube(Vector3 start, Vector3 end, Vector3 up, float width, bool drawEnds, float uvScale,
                            bool /*cullThisUsingLOD*/) {
    SpawnCube(start, end, up, width, width, drawEnds, uvScale, false);
}
