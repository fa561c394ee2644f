/*
 * Configures a prop's rigid body and configurable joint from its authored flags, and returns the
 * prop to its starting pose at a checkpoint. OnEnable sets up the physics, records the pose and
 * starts WaitForRamps, which applies layer and tags again once generated children exist. With
 * WaitForBikeTouch the body stays kinematic until OnBikeTouch; OnCheckpoint restores the pose and
 * runs InitializePhysics again, so the prop waits once more. SetValues is a separate step: it
 * writes the flags that InitializePhysics reads later and leaves the joint's motions alone.
 */
#include "level/objects/props/physics_object.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/transform.h"
#include "level/icreatable.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

using engine::ConfigurableJointMotion;

namespace {

// Position spring F, damper F / 10, no force cap.
engine::JointDrive GetSpring(float force) {
    engine::JointDrive d;
    d.positionSpring = force;
    // The damper grows with the spring, so a stiffer spring is also damped more: 300000 gets a
    // damper of 30000.
    d.positionDamper = force / 10.0f;
    d.maximumForce = std::numeric_limits<float>::max();
    return d;
}

// Without a spring the drive may use no force at all, so the joint moves freely inside its limits.
// Assigning this drive also overwrites one left from an earlier setup.
engine::JointDrive Drive(bool useSpring, float force) {
    if (useSpring) return GetSpring(force);
    engine::JointDrive none;
    none.maximumForce = 0.0f;
    return none;
}

// The unit depends on where the result goes: a distance for linearLimit, degrees for the angular
// limits.
engine::SoftJointLimit Limit(float value) {
    engine::SoftJointLimit l;
    l.limit = value;
    return l;
}

}  // namespace

void PhysicsObject::Start() {
    if (LevelController* level = LevelController::Instance())
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); });
}

void PhysicsObject::OnEnable() {
    InitializePhysics();
    // Taken at each enable, so a prop moved while disabled resets to its new place.
    _initialPosition = transform().Position();
    _initialRotation = transform().Rotation();
    StartRoutine(WaitForRamps());
}

void PhysicsObject::InitializePhysics() {
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    // Kept for OnBikeTouch and OnCheckpoint; a prop without a body leaves it null and both skip
    // their body steps.
    _rb.Reset(rb);
    if (rb != nullptr) {
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        rb->SetUseGravity(true);
        // A kinematic body ignores gravity and forces, so a waiting prop stays put until
        // OnBikeTouch clears this.
        rb->SetIsKinematic(WaitForBikeTouch);
        // A run from OnCheckpoint may find the body still moving, and it has to start again from
        // rest.
        rb->SetVelocity(engine::Vector3::zero());
        rb->SetAngularVelocity(engine::Vector3::zero());
    }
    level_objects::SetLayerRecursively(gameObject(), kPushablePropsLayer);

    engine::ConfigurableJoint* joint = GetComponent<engine::ConfigurableJoint>();
    if (joint != nullptr) {
        // Everything is locked first and then opened as the flags allow, so a repeated run keeps
        // no motion from the last one. FreezePosition wins over LimitPosition, and FreezeRotation
        // over LimitRotation below.
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        if (!FreezePosition) {
            if (!LimitPosition) {
                joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Free;
            } else {
                joint->linearLimit = Limit(MovingAxis.MoveAmount);
                const engine::JointDrive drive = Drive(MovingAxis.UseSpring, MovingAxis.SpringForce);
                // Only the chosen axis opens and the other two stay locked, so the piece slides
                // along one line. The limit counts both ways: a MoveAmount of 0.5 allows -0.5 to
                // 0.5.
                switch (MovingAxis.Axis) {
                    case Axis::X:
                        joint->xMotion = ConfigurableJointMotion::Limited;
                        joint->xDrive = drive;
                        break;
                    case Axis::Y:
                        joint->yMotion = ConfigurableJointMotion::Limited;
                        joint->yDrive = drive;
                        break;
                    case Axis::Z:
                        joint->zMotion = ConfigurableJointMotion::Limited;
                        joint->zDrive = drive;
                        break;
                    default:
                        // The three linear motions stay locked in this case.
                        engine::Log::Error("Define Axis");
                }
            }
        }
        joint->angularXMotion = joint->angularYMotion = joint->angularZMotion =
            ConfigurableJointMotion::Locked;
        if (!FreezeRotation) {
            if (!LimitRotation) {
                joint->angularXMotion = joint->angularYMotion = joint->angularZMotion =
                    ConfigurableJointMotion::Free;
            } else {
                // With UseMaxAngle off the limits are still written below, but a Free motion
                // ignores them and the hinge can turn all the way round.
                const ConfigurableJointMotion motion = RotationAxis.UseMaxAngle
                                                           ? ConfigurableJointMotion::Limited
                                                           : ConfigurableJointMotion::Free;
                const engine::JointDrive drive = Drive(RotationAxis.UseSpring, RotationAxis.SpringForce);
                switch (RotationAxis.Axis) {
                    case Axis::X:
                        joint->angularXMotion = motion;
                        // X has separate low and high limits, so MaxAngle is mirrored: 10 allows
                        // -10 to 10 degrees. Y and Z each take one limit that counts both ways.
                        joint->lowAngularXLimit = Limit(-RotationAxis.MaxAngle);
                        joint->highAngularXLimit = Limit(RotationAxis.MaxAngle);
                        joint->angularXDrive = drive;
                        break;
                    case Axis::Y:
                        joint->angularYMotion = motion;
                        joint->angularYLimit = Limit(RotationAxis.MaxAngle);
                        // The joint has one drive for Y and Z together; the other of the two axes
                        // stays locked, so only the chosen one is driven.
                        joint->angularYZDrive = drive;
                        break;
                    case Axis::Z:
                        joint->angularZMotion = motion;
                        joint->angularZLimit = Limit(RotationAxis.MaxAngle);
                        joint->angularYZDrive = drive;
                        break;
                    default:
                        engine::Log::Error("Define Axis");
                }
                const engine::Transform* anchor = RotationAxis.OverrideAnchoredPositionTransform.Get();
                // The anchor is in the prop's local space, so the marker's world position is
                // converted. With the override off or no marker set, the prop turns about its own
                // origin.
                joint->anchor = RotationAxis.OverrideAnchoredPosition && anchor != nullptr
                                    ? transform().InverseTransformPoint(anchor->Position())
                                    : engine::Vector3::zero();
            }
        }
    }
    ApplyLayerAndTags();
}

void PhysicsObject::ApplyLayerAndTags() {
    level_objects::SetLayerRecursively(gameObject(), kPushablePropsLayer);
    // A prop that does not wait gets "Untagged", replacing whatever tag it had.
    level_objects::SetTagRecursively(gameObject(), WaitForBikeTouch ? "waitForBikeTouch" : "Untagged");
}

// Ramps built below the prop get its layer and tags once they exist.
engine::Routine PhysicsObject::WaitForRamps() {
    std::vector<engine::Ref<engine::Component>> builders;
    for (engine::Component* c : gameObject().GetComponentsInChildren<engine::Component>(false)) {
        // Builders are found by interface, so any component type that implements ICreatable is
        // waited for.
        if (dynamic_cast<ICreatable*>(c) != nullptr) builders.emplace_back(c);
    }
    while (!builders.empty()) {
        bool ready = true;
        for (const engine::Ref<engine::Component>& b : builders) {
            // A Ref that has become null counts as ready: dynamic_cast of a null pointer gives
            // null, so a lost builder cannot hold up the wait.
            if (const auto* creatable = dynamic_cast<const ICreatable*>(b.Get());
                creatable && !creatable->IsCreated())
                ready = false;
        }
        if (ready) break;
        // Polls once a frame. The list is not collected again, so builders added later are not
        // waited for.
        co_await NextFrame();
    }
    ApplyLayerAndTags();
}

void PhysicsObject::OnBikeTouch() {
    // The wheel reports only parts tagged "waitForBikeTouch", so dropping the tag ends the
    // messages. WaitForBikeTouch itself stays set, which lets OnCheckpoint arm the prop again.
    level_objects::SetTagRecursively(gameObject(), "Untagged");
    if (engine::Rigidbody* rb = _rb.Get()) rb->SetIsKinematic(false);
}

void PhysicsObject::OnCheckpoint() {
    // Body and transform get the same pose, so neither pulls the prop back to where the other
    // still was.
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->SetPosition(_initialPosition);
        rb->SetRotation(_initialRotation);
    }
    transform().SetPositionAndRotation(_initialPosition, _initialRotation);
    // Has to follow the move, because the joint's anchor is worked out from the restored
    // transform.
    InitializePhysics();
}

void PhysicsObject::SetValues() {
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) rb->SetMass(50.0f);
    if (engine::ConfigurableJoint* joint = GetComponent<engine::ConfigurableJoint>()) {
        // Right and up line the joint's X, Y and Z up with the prop's own axes, which the Axis
        // values then refer to.
        joint->axis = engine::Vector3::right();
        joint->secondaryAxis = engine::Vector3::up();
    }
    // Saved before the switch, because the hinge and floating presets replace RotationAxis as a
    // whole and would lose the marker.
    const engine::Ref<engine::Transform> previousAnchor = RotationAxis.OverrideAnchoredPositionTransform;
    switch (Type) {
        case PhysicsObjectType::HingeWithSpring:
        case PhysicsObjectType::HingeWithoutSpring:
            FreezePosition = true;
            FreezeRotation = false;
            LimitRotation = true;
            // Starting from the defaults drops earlier axis, angle and spring settings; a hinge
            // without a spring relies on this for UseSpring being false.
            RotationAxis = RotationParameters{};
            RotationAxis.UseMaxAngle = false;
            if (Type == PhysicsObjectType::HingeWithSpring) {
                RotationAxis.UseSpring = true;
                RotationAxis.SpringForce = 300000.0f;
            }
            break;
        case PhysicsObjectType::Floating:
            FreezePosition = false;
            LimitPosition = true;
            FreezeRotation = false;
            LimitRotation = true;
            // Bobs along Y up to 0.5 either way on a spring of 5000, and below tilts up to 5
            // degrees about X, the default rotation axis.
            MovingAxis = {Axis::Y, 0.5f, true, 5000.0f};
            RotationAxis = RotationParameters{};
            RotationAxis.MaxAngle = 5.0f;
            RotationAxis.UseSpring = true;
            RotationAxis.SpringForce = 300000.0f;
            break;
        case PhysicsObjectType::FreeAfterTouch:
            // With nothing frozen or limited, InitializePhysics sets all six joint motions free.
            // WaitForBikeTouch is left as authored.
            FreezePosition = LimitPosition = FreezeRotation = LimitRotation = false;
            break;
        default:
            engine::Log::Error("ERHE!!");
    }
    // Comes after the switch so that the custom axis and marker override what the preset has just
    // written.
    if (UseCustomAxis) {
        RotationAxis.OverrideAnchoredPosition = true;
        // The marker is made once and then reused, so it can be moved by hand and SetValues run
        // again without losing its place.
        if (!AxisPositionTransform) {
            engine::SceneObject& marker = engine::CreateObject("AxisPositionTransform");
            marker.transform().SetParent(&transform(), false);
            marker.transform().SetLocalPositionAndRotation(engine::Vector3::zero(),
                                                           engine::Quaternion::identity());
            AxisPositionTransform.Reset(&marker.transform());
        }
        RotationAxis.OverrideAnchoredPositionTransform = AxisPositionTransform;
        RotationAxis.Axis = CustomAxis;
    } else if (previousAnchor && !RotationAxis.OverrideAnchoredPositionTransform) {
        // Only the reference is put back; OverrideAnchoredPosition stays as the preset left it, so
        // this alone does not move the pivot.
        RotationAxis.OverrideAnchoredPositionTransform = previousAnchor;
    }
}

namespace engine {

bool FieldTraits<MovingAxisParameters>::Read(MovingAxisParameters& value, const nlohmann::json& json,
                                             ReadContext& ctx) {
    using P = MovingAxisParameters;
    // The quoted names are the keys in the stored data, so they have to stay the same even if a
    // C++ field is renamed.
    return ReadRecord(value, json, ctx, Member("Axis", &P::Axis), Member("MoveAmount", &P::MoveAmount),
                      Member("UseSpring", &P::UseSpring), Member("SpringForce", &P::SpringForce));
}

bool FieldTraits<RotationParameters>::Read(RotationParameters& value, const nlohmann::json& json,
                                           ReadContext& ctx) {
    using P = RotationParameters;
    return ReadRecord(value, json, ctx, Member("Axis", &P::Axis),
                      Member("OverrideAnchoredPosition", &P::OverrideAnchoredPosition),
                      Member("OverrideAnchoredPositionTransform", &P::OverrideAnchoredPositionTransform),
                      Member("UseMaxAngle", &P::UseMaxAngle), Member("MaxAngle", &P::MaxAngle),
                      Member("UseSpring", &P::UseSpring), Member("SpringForce", &P::SpringForce));
}

void FieldTraits<RotationParameters>::Clone(RotationParameters& copy, const RotationParameters& original,
                                            CloneContext& ctx) {
    copy = original;
    // The plain copy above still holds the original's reference; cloning it through ctx lets the
    // reference type settle what the copy points to. MovingAxisParameters holds no reference, so a
    // plain copy is enough there.
    FieldTraits<Ref<Transform>>::Clone(copy.OverrideAnchoredPositionTransform,
                                       original.OverrideAnchoredPositionTransform, ctx);
}

}  // namespace engine

// The pose, body and subscription are left out, since OnEnable and Start set them afresh.
REFLECT(PhysicsObject, FIELD(WaitForBikeTouch), FIELD(FreezePosition), FIELD(LimitPosition),
        FIELD(MovingAxis), FIELD(FreezeRotation), FIELD(LimitRotation), FIELD(RotationAxis), FIELD(Type),
        FIELD(UseCustomAxis), FIELD(CustomAxis), FIELD(AxisPositionTransform), METHOD(OnBikeTouch),
        METHOD(SetValues));
