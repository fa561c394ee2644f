/*
 * Moves, aims or bends transforms toward weighted sources on top of the pose already there.
 * Enabling a constraint registers it with the current AnimationSystem. Apply reads the local pose
 * and decides whether it is new or just the constraint's own last result; in the second case it
 * starts again from the base saved before that write. It then solves for the target, blends from
 * the base by weight, writes, and saves both the written value and the base for the next call. The
 * saved pair must be updated together, or the next call would start from the wrong pose.
 */
#include "engine/anim/pose_constraints.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// The shortest turn taking direction from to direction to, as Quaternion::FromToRotation, with one square
// root instead of three normalisations: the half-way quaternion (from x to, |from||to| + from . to).
Quaternion TurnBetween(Vector3 from, Vector3 to) {
    const float dot = Vector3::Dot(from, to);
    const float lengths = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // Written as a negated test so that NaN input also takes the fallback instead of being
    // normalised below.
    if (!(dot + lengths > 1e-6f * lengths)) return Quaternion::FromToRotation(from, to);  // opposite or zero
    const Vector3 axis = Vector3::Cross(from, to);
    // For example, from (1,0,0) to (0,1,0): dot is 0, lengths is 1 and the cross product is
    // (0,0,1), so (0,0,1,1) normalises to a quarter turn about z.
    return Quaternion::Normalize({axis.x, axis.y, axis.z, lengths + dot});
}

}  // namespace

void PoseConstraint::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Register(*this);
}

Transform* PoseConstraint::Constrained() const {
    Transform* t = constrainedObject.Get();
    return t != nullptr ? t : &transform();
}

bool PoseConstraint::SourcePosition(Vector3& out) const {
    Vector3 sum;
    float total = 0.0f;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Transform* s = sources[i].Get();
        const float w = i < sourceWeights.size() ? sourceWeights[i] : 1.0f;
        // The negated test skips NaN weights as well as zero and negative ones. An empty source
        // adds nothing to total either, so the remaining sources share the full weight.
        if (s == nullptr || !(w > 0.0f)) continue;
        sum += s->Position() * w;
        total += w;
    }
    if (!(total > 0.0f)) return false;
    // Sources at x = 0 and x = 4 with weights 1 and 3 give 12 / 4 = 3. When no source counts, out
    // is left untouched.
    out = sum / total;
    return true;
}

void MultiPositionConstraint::Apply() {
    Transform* t = Constrained();
    const Vector3 current = t->LocalPosition();
    // Without this choice a blend would feed on itself. With base 0, target 10 and weight 0.5 the
    // first call writes 5; if nothing rewrites it, the next call finds 5, goes back to base 0 and
    // writes 5 again, not 7.5.
    const Vector3 base = written_ && Identical(current, lastWritten_) ? lastBase_ : current;
    Vector3 world;
    // Stays at the base when no source counts, so losing the sources puts the object back where it
    // was found.
    Vector3 result = base;
    if (SourcePosition(world)) {
        const Transform* parent = t->Parent();
        const Vector3 target = (parent != nullptr ? parent->InverseTransformPoint(world) : world) + offset;
        result = Vector3::LerpUnclamped(base, target, std::clamp(weight, 0.0f, 1.0f));
    }
    t->SetLocalPosition(result);
    written_ = true;
    // Read back rather than copied from result, so the next comparison is against what the
    // transform itself reports.
    lastWritten_ = t->LocalPosition();
    lastBase_ = base;
}

void MultiAimConstraint::Apply() {
    Transform* t = Constrained();
    const Quaternion current = t->LocalRotation();
    const Quaternion base = written_ && Identical(current, lastWritten_) ? lastBase_ : current;
    Quaternion result = base;
    Vector3 target;
    const Vector3 axis = aimAxis.Normalized();
    // Without a usable source or aim axis the base rotation is written back, which undoes an
    // earlier aim.
    if (SourcePosition(target) && axis.SqrMagnitude() > 0.0f) {
        const Transform* parent = t->Parent();
        const Quaternion parentRotation = parent != nullptr ? parent->Rotation() : Quaternion::identity();
        const Quaternion baseWorld = parentRotation * base;
        // Its position, as its world pose would give it, without composing the rotation about to change.
        const Vector3 position =
            parent != nullptr ? parent->TransformPoint(t->LocalPosition()) : t->LocalPosition();
        const Vector3 direction = target - position;
        // A source practically on top of the object gives no direction to aim along, so the base
        // rotation stays.
        if (direction.SqrMagnitude() > 1e-12f) {
            // The Euler conversion is repeated only when offset has changed since the last one;
            // the flag covers the first use.
            if (!offsetTurnValid_ || !Identical(offset, offsetTurnFor_)) {
                offsetTurn_ = Quaternion::Euler(offset);
                offsetTurnFor_ = offset;
                offsetTurnValid_ = true;
            }
            // Read from right to left: the offset turns in the object's own frame, the base pose
            // follows, and the swing onto the source comes last, in world space. Moving
            // offsetTurn_ to the left would make it a world-space turn.
            const Quaternion aimed =
                Quaternion::FromToRotation(baseWorld * axis, direction) * baseWorld * offsetTurn_;
            // Takes the parent's world rotation back out, since the blend and the write are both
            // in local space.
            const Quaternion local = Quaternion::Inverse(parentRotation) * aimed;
            result = Quaternion::Slerp(base, local, std::clamp(weight, 0.0f, 1.0f));
        }
    }
    t->SetLocalRotation(result);
    written_ = true;
    lastWritten_ = t->LocalRotation();
    lastBase_ = base;
}

void TwoBoneIKConstraint::Apply() {
    Transform* tip = Constrained();
    Transform* mid = tip->Parent();
    Transform* root = mid != nullptr ? mid->Parent() : nullptr;
    // The limb needs two ancestors above the tip; with fewer, nothing is written or remembered.
    if (root == nullptr) return;
    Transform* bones[3] = {root, mid, tip};
    Quaternion base[3];
    bool unchanged = written_;
    for (int i = 0; i < 3; ++i) {
        base[i] = bones[i]->LocalRotation();
        // All three bones must still hold our last write. If even one was rewritten, the current
        // rotations of all three become the new base.
        unchanged = unchanged && Identical(base[i], lastWritten_[i]);
    }
    // Nothing rewrote the limb since our last write: solve from the pose we found then. The solve reads
    // the chain's world poses from the found pose directly, so the bones are written once, at the end.
    if (unchanged) std::copy(lastBase_, lastBase_ + 3, base);
    // Starts as the found pose, so a limb with no source or with a degenerate segment is written
    // back unbent.
    Quaternion solved[3] = {base[0], base[1], base[2]};
    Vector3 target;
    const Transform* first = sources.empty() ? nullptr : sources[0].Get();
    if (SourcePosition(target)) {
        const Transform* above = root->Parent();
        const Quaternion aboveWorld = above != nullptr ? above->Rotation() : Quaternion::identity();
        const Quaternion rootWorld = aboveWorld * base[0];
        const Quaternion midWorld = rootWorld * base[1];
        const Quaternion tipWorld = midWorld * base[2];
        // Segments as the parents' scales stretch them, then turned into the parent space of the root.
        const Vector3 rootScale = root->LocalScale();
        // The middle joint's offset lives in the root's frame: the root's scale stretches it
        // first, then the root's rotation turns it. Swapping the two would stretch along the wrong
        // axes under uneven scale.
        const Vector3 upperArm = base[0] * Vector3::Scale(rootScale, mid->LocalPosition());
        const Vector3 lowerArm =
            base[0] *
            Vector3::Scale(rootScale, base[1] * Vector3::Scale(mid->LocalScale(), tip->LocalPosition()));
        const Vector3 a =
            above != nullptr ? above->TransformPoint(root->LocalPosition()) : root->LocalPosition();
        const Vector3 b = a + (above != nullptr ? above->TransformVector(upperArm) : upperArm);
        const Vector3 c = b + (above != nullptr ? above->TransformVector(lowerArm) : lowerArm);
        const float upper = Vector3::Distance(a, b), lower = Vector3::Distance(b, c);
        const Vector3 reach = target - a;
        const float d = std::clamp(reach.Magnitude(), 1e-4f, (upper + lower) * 0.9999f);
        if (upper > 1e-5f && lower > 1e-5f && reach.SqrMagnitude() > 1e-10f) {
            const Vector3 dir = reach.Normalized();
            const Transform* h = hint.Get();
            Vector3 side = (h != nullptr ? h->Position() : b) - a;
            // Removes the part along the reach line, leaving side perpendicular to dir as the
            // elbow formula needs. Only the hint's direction around that line matters, not its
            // distance.
            side -= dir * Vector3::Dot(side, dir);
            if (side.SqrMagnitude() < 1e-10f) side = Vector3::Cross(dir, Vector3::right());
            side = side.Normalized();
            // Law of cosines for the angle at the root. With upper 3, lower 4 and d 5, cosA is (9
            // + 25 - 16) / 30 = 0.6 and sinA 0.8, so the elbow lies 1.8 along dir and 2.4 to the
            // side, exactly 4 from the goal.
            const float cosA =
                std::clamp((upper * upper + d * d - lower * lower) / (2 * upper * d), -1.0f, 1.0f);
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            const Vector3 elbow = a + (dir * cosA + side * sinA) * upper;
            // The root turns about a, carrying the tip along; then the middle joint turns the tip onto the
            // target.
            const Quaternion rootTurn = TurnBetween(b - a, elbow - a);
            const Vector3 turnedTip = a + rootTurn * (c - a);
            // Aims at a + dir * d, not at target, because d may have been shortened to what the
            // limb can reach.
            const Quaternion midTurn = TurnBetween(turnedTip - elbow, a + dir * d - elbow);
            // The first source gives the rotation whatever its weight. The blend starts from
            // tipWorld, the world rotation before solving, so at tipRotationWeight 0 the tip keeps
            // its orientation instead of swinging with the limb.
            const Quaternion wanted = first != nullptr ? first->Rotation() : tipWorld;
            // Each local against its parent's world rotation as the hierarchy will compose it.
            solved[0] = (Quaternion::Inverse(aboveWorld) * (rootTurn * rootWorld)).Normalized();
            const Quaternion rootSolved = aboveWorld * solved[0];
            solved[1] = (Quaternion::Inverse(rootSolved) * (midTurn * (rootTurn * midWorld))).Normalized();
            const Quaternion midSolved = rootSolved * solved[1];
            solved[2] = (Quaternion::Inverse(midSolved) *
                         Quaternion::Slerp(tipWorld, wanted, std::clamp(tipRotationWeight, 0.0f, 1.0f)))
                            .Normalized();
        }
    }
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        Quaternion q = solved[i];
        if (w < 1.0f) {
            q = Quaternion::Slerp(base[i], q, w);
        } else if (Quaternion::Dot(base[i], q) < 0.0f) {
            q = {-q.x, -q.y, -q.z, -q.w};  // the same turn, on the found pose's side as a blend would keep it
        }
        bones[i]->SetLocalRotation(q);
        // Saved per bone as the transform reports it, for the unchanged test at the next call.
        lastWritten_[i] = bones[i]->LocalRotation();
        lastBase_[i] = base[i];
    }
    written_ = true;
}

// The remembered writes and bases are left out of these lists, being run-time state rather than
// settings.
REFLECT(RigBuilder);
REFLECT(PoseConstraint, FIELD(constrainedObject), FIELD(sources), FIELD(sourceWeights), FIELD(weight));
REFLECT(MultiPositionConstraint, BASE(PoseConstraint), FIELD(offset));
REFLECT(MultiAimConstraint, BASE(PoseConstraint), FIELD(aimAxis), FIELD(offset));
REFLECT(TwoBoneIKConstraint, BASE(PoseConstraint), FIELD(hint), FIELD(tipRotationWeight));

}  // namespace engine
