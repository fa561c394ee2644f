#pragma once

#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Transform;

// Switch it off to stop every pose constraint on its object and below it.
class RigBuilder : public Behaviour {};

// A pose correction applied after all animators, each frame while enabled. The constraint blends from the
// pose it finds (what the animator wrote, or the pose before its own last write when nothing rewrote it) to
// its target by weight, so weights below 1 do not creep from frame to frame.
class PoseConstraint : public Behaviour {
public:
    Ref<Transform> constrainedObject;  // empty: this object's transform
    std::vector<Ref<Transform>> sources;
    std::vector<float> sourceWeights;  // per source; missing entries count 1
    float weight = 1.0f;               // 0..1

    virtual void Apply() = 0;

protected:
    void OnEnable() override;
    Transform* Constrained() const;
    // Weighted mean of the live sources' world positions; false without any.
    bool SourcePosition(Vector3& out) const;
};

// Places the constrained object at the weighted sources' position plus offset, the offset given in the
// constrained object's parent space.
class MultiPositionConstraint : public PoseConstraint {
public:
    Vector3 offset;
    void Apply() override;

private:
    bool written_ = false;
    Vector3 lastWritten_;
    Vector3 lastBase_;
};

// Turns the constrained object so that its local aimAxis points at the weighted sources, then applies
// offset (Euler degrees, local).
class MultiAimConstraint : public PoseConstraint {
public:
    Vector3 aimAxis = Vector3::forward();
    Vector3 offset;
    void Apply() override;

private:
    bool written_ = false;
    Quaternion lastWritten_;
    Quaternion lastBase_;
    bool offsetTurnValid_ = false;
    Vector3 offsetTurnFor_;
    Quaternion offsetTurn_;  // Euler(offset), kept while offset stays
};

// Bends a two-segment limb so that its end reaches the weighted sources: the constrained object is the end
// (a hand, a foot), its parent the middle joint and that one's parent the root. The bend faces hint (without
// one it keeps the limb's current bend), the segments keep the lengths they have, and the end takes the
// first source's rotation by tipRotationWeight. weight blends from the pose found to the solved one.
class TwoBoneIKConstraint : public PoseConstraint {
public:
    Ref<Transform> hint;
    float tipRotationWeight = 1.0f;  // 0..1
    void Apply() override;

private:
    bool written_ = false;
    Quaternion lastWritten_[3];
    Quaternion lastBase_[3];
};

}  // namespace engine
