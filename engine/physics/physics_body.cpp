// Body records of PhysicsWorld: creation, mass properties, settings, forces.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Bodies live as records that pair engine-side settings with a Bullet rigid body whose frame sits
// at the centre of mass along the principal axes. Object poses are converted through principal and
// principalInverse, so callers don't see that frame. Changes to shape, centre or motion type mark
// a body dirty and wait for RebuildDirty, while mass, constraints and velocities reach Bullet at
// once. Forces only add up in the record. Transform reads go through BodyWorld, which first
// fetches a deferred pose. The stirred and pose-changed lists hold raw pointers, each guarded by a
// flag in the record that must match membership.
bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Such colliders add nothing to mass properties, and RebuildBody leaves them off a body that is
// not kinematic.
bool IsConcave(const ColliderRec* c) {
    return c->spec.kind == ShapeKind::Mesh;
}

}  // namespace

// The body enters the world with only a placeholder shape and unit inertia. Its real shape, mass
// and filter group come from RebuildBody once colliders are known.
BodyRec* PhysicsWorld::CreateBody(const Pose& objectPose, void* user) {
    auto rec = std::make_unique<BodyRec>();
    BodyRec* b = rec.get();
    b->id = nextId_++;
    b->user = user;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    b->placeholder = std::make_unique<btEmptyShape>();
    b->placeholder->setUserIndex(kPlaceholderShapeIndex);
    // The compound holds this child while there are no solid colliders; RebuildBody puts it back
    // whenever the solids are gone.
    b->compound->addChildShape(btTransform::getIdentity(), b->placeholder.get());
    btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b->body.get();
    // Gravity and damping are applied by FoldForces in our own form; no gyroscopic term either.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    // The flag above must be set before addRigidBody, which would otherwise give the body the
    // world's gravity.
    body->setGravity(btVector3(0, 0, 0));
    body->setDamping(0, 0);
    body->setSleepingThresholds(sleep_.linearSpeed, sleep_.angularSpeed);
    Pose start = objectPose;
    // A bad start pose does not stop creation: position falls back to the origin and rotation to
    // identity, each on its own.
    if (Refuse(user, "position", start.position)) start.position = Vector3::zero();
    if (!Finite(start.rotation)) start.rotation = Quaternion::identity();
    body->setWorldTransform(ToBt(start));
    body->setInterpolationWorldTransform(ToBt(start));
    b->tag.body = b;
    body->setUserPointer(&b->tag);
    b->previousPose = start;
    // Group 0 stands until RebuildBody adds the body again with a group made from its colliders'
    // layers.
    world_->addRigidBody(body, 0, kProxySolid);
    b->inWorld = true;
    anyDirty_ = true;
    bodies_.emplace(b->id, std::move(rec));
    bodyListStale_ = true;
    Stir(b);
    b->poseListed = true;
    poseChanged_.push_back(b);
    return b;
}

// Null is ignored. Colliders outlive the body and stay in place as bodiless ones, while its joints
// and contact modifiers go with it.
void PhysicsWorld::DestroyBody(BodyRec* b) {
    if (!b) return;
    // Relies on DestroyJoint taking the joint out of b->joints; otherwise this loop would not end.
    while (!b->joints.empty())
        DestroyJoint(b->joints.back());
    for (auto it = internals_->modifiers.begin(); it != internals_->modifiers.end();) {
        it = it->second.body == b ? internals_->modifiers.erase(it) : std::next(it);
    }
    // Taken while the body still exists, and through BodyWorld, so a deferred pose counts in where
    // the colliders end up.
    const btTransform objectWorld = BodyWorld(b) * b->principalInverse;
    const std::vector<ColliderRec*> attached = b->colliders;
    for (ColliderRec* c : attached) {
        RemoveColliderObject(c);
        DropPairsOf(c);
        c->body = nullptr;
        // The pose changes meaning from body-local to world. With the object at (5,0,0) unrotated,
        // a collider at local (1,0,0) gets (6,0,0). This must happen before the collider is added
        // back as its own object.
        c->pose = FromBt(objectWorld * ToBt(c->pose));
        AddColliderObject(c);
    }
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    // Both lists hold raw pointers, so the record has to leave them before bodies_ frees it.
    // bodyList_ is instead rebuilt on its next use through the stale flag.
    if (b->stirred) std::erase(stirred_, b);
    if (b->poseListed) std::erase(poseChanged_, b);
    bodies_.erase(b->id);
    bodyListStale_ = true;
}

void* PhysicsWorld::BodyUser(const BodyRec* b) const {
    return b->user;
}

// Finds centre, principal axes and inertia for a mass of 1, so SetMass can scale the inertia
// without looking at the shapes again. Results go to the computed fields; overrides are applied
// elsewhere.
void PhysicsWorld::UpdateMassProperties(BodyRec* b, const std::vector<ColliderRec*>& solids) {
    std::vector<ColliderRec*> convex;
    for (ColliderRec* c : solids) {
        if (!IsConcave(c)) convex.push_back(c);
    }
    if (convex.empty()) return;  // keep what the body had: toggling its only collider must not jolt it
    // A lone shape's own frame serves as the principal frame, so no diagonalising is needed. This
    // also lets RebuildBody use the shape without a compound.
    if (convex.size() == 1) {
        const ColliderRec* c = convex.front();
        const btTransform t = ToBt(c->pose) * c->shapeOffset;
        btVector3 inertia;
        c->shape->calculateLocalInertia(1.0f, inertia);
        b->computedCom = FromBt(t.getOrigin());
        b->computedInertiaRotation = FromBt(t.getRotation());
        b->unitInertia = FromBt(inertia);
        return;
    }
    // Volumes act as masses, which gives all colliders the same density. Volumes 1 and 3 at x = 0
    // and x = 4 put the centre at (0*1 + 4*3) / 4 = 3.
    btCompoundShape tmp(false, static_cast<int>(convex.size()));
    std::vector<btScalar> masses;
    float total = 0.0f;
    for (ColliderRec* c : convex) {
        tmp.addChildShape(ToBt(c->pose) * c->shapeOffset, c->shape.get());
        masses.push_back(c->volume);
        total += c->volume;
    }
    // With no volume to weigh by, each collider counts equally; this also avoids dividing by zero
    // below.
    if (total <= 0.0f) {
        std::fill(masses.begin(), masses.end(), 1.0f);
        total = static_cast<float>(masses.size());
    }
    btTransform principal;
    btVector3 inertia;
    tmp.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    b->computedCom = FromBt(principal.getOrigin());
    b->computedInertiaRotation = FromBt(principal.getRotation());
    // The inertia was found for a mass equal to the total volume, so dividing by it brings it back
    // to mass 1. With a total of 4, an inertia of 8 becomes 2, and a body of mass 10 then gets 20.
    b->unitInertia = FromBt(inertia) / total;
}

// Carries mass, inertia, motion type and axis locks from the record to Bullet. It doesn't touch
// the shape or the principal frame, so setters may call it without a rebuild.
void PhysicsWorld::ApplyMassToBullet(BodyRec* b) {
    btRigidBody* body = b->body.get();
    int flags = body->getCollisionFlags();
    if (b->isKinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a body of zero mass as static. Writing back the flags with that bit cleared
        // leaves it kinematic only.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // An override is used as given and does not scale with mass.
        const Vector3 inertia = b->inertiaOverridden ? b->inertiaOverride : b->unitInertia * b->mass;
        body->setMassProps(b->mass, ToBt(inertia));
        body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // One positive spring or damper on any of the five drives, or a joint motor or spring, is
        // enough to keep the body awake.
        bool driven = false;
        for (const JointRec* j : b->joints) {
            for (const JointDrive& d : {j->desc.drive[0], j->desc.drive[1], j->desc.drive[2],
                                        j->desc.angularXDrive, j->desc.angularYZDrive}) {
                driven = driven || d.positionSpring > 0.0f || d.positionDamper > 0.0f;
            }
            driven = driven || j->desc.useMotor || j->desc.useSpring;
        }
        // Spring-driven bodies must not fall asleep against their spring.
        if (driven) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
            // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so the state is
            // forced. This lets a body sleep again after its last drive is gone or it stops being
            // kinematic.
            body->forceActivationState(ACTIVE_TAG);
        }
    }
    const int c = static_cast<int>(b->constraints);
    // Bits 2, 4 and 8 lock movement on x, y and z; bits 16, 32 and 64 lock rotation on them. A
    // value of 66 (2 + 64) stops x movement and z rotation.
    body->setLinearFactor(btVector3((c & 2) ? 0 : 1, (c & 4) ? 0 : 1, (c & 8) ? 0 : 1));
    body->setAngularFactor(btVector3((c & 16) ? 0 : 1, (c & 32) ? 0 : 1, (c & 64) ? 0 : 1));
    // The world-space tensor is derived from the local inertia just set and would otherwise stay
    // at its old value.
    body->updateInertiaTensor();
}

// Rebuilds shape, mass frame, filtering and sweep settings from the record. The object pose stays
// where it was even when the centre of mass moves.
void PhysicsWorld::RebuildBody(BodyRec* b) {
    btRigidBody* body = b->body.get();
    // Has to be read before principal changes below, because the current Bullet transform only
    // makes sense with the old principalInverse.
    const btTransform objectWorld = BodyWorld(b) * b->principalInverse;
    std::vector<ColliderRec*> solids;
    for (ColliderRec* c : b->colliders) {
        RemoveColliderObject(c);
        // Triggers don't join the body's shape; they return as separate objects at the end of this
        // method.
        if (!c->enabled || !c->shape || c->settings.isTrigger) continue;
        if (IsConcave(c) && !b->isKinematic) {
            if (!c->warnedConcaveDynamic) {
                Log::Error(
                    "Physics: '{}' has a non-convex mesh collider on a moving body; it is left out "
                    "(make it convex or the body kinematic)",
                    NameOf(c->user));
                // Limits the message to one per collider, however often the body is rebuilt.
                c->warnedConcaveDynamic = true;
            }
            continue;
        }
        solids.push_back(c);
    }
    UpdateMassProperties(b, solids);
    const Vector3 com = b->comOverridden ? b->comOverride : b->computedCom;
    const Quaternion rot =
        b->inertiaRotationOverridden ? b->inertiaRotationOverride : b->computedInertiaRotation;
    // Maps the Bullet body frame into object space; its inverse takes collider poses the other
    // way.
    b->principal = btTransform(ToBt(rot), ToBt(com));
    b->principalInverse = b->principal.inverse();
    const btTransform toBody = b->principalInverse;

    btCompoundShape* compound = b->compound.get();
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    b->tag.layersPresent = 0;
    b->tag.collidesWith = 0;
    b->tag.collider = nullptr;
    for (ColliderRec* c : solids) {
        // The tag sums up the solids: colliders on layers 0 and 3 give 1 | 8 = 9, and their layer
        // matrix rows are merged the same way.
        b->tag.layersPresent |= 1u << c->settings.layer;
        b->tag.collidesWith |= layerMatrix_[c->settings.layer];
    }
    // One convex collider whose frame is the body frame needs no compound around it (much cheaper
    // against meshes and other bodies).
    const bool leaf = solids.size() == 1 && !IsConcave(solids.front()) && !b->comOverridden &&
                      !b->inertiaRotationOverridden;
    if (leaf) {
        // Set only for a single bare shape; with a compound the tag's collider stays null.
        b->tag.collider = solids.front();
        body->setCollisionShape(solids.front()->shape.get());
    } else {
        for (ColliderRec* c : solids)
            compound->addChildShape(toBody * ToBt(c->pose) * c->shapeOffset, c->shape.get());
        if (solids.empty()) compound->addChildShape(btTransform::getIdentity(), b->placeholder.get());
        compound->recalculateLocalAabb();
        body->setCollisionShape(compound);
    }

    // Example: with the object at (0,5,0) unrotated and the centre moved from (0,0,0) to (0,1,0),
    // the Bullet transform goes from (0,5,0) to (0,6,0) while GetPose still gives (0,5,0).
    const btTransform bodyWorld = objectWorld * b->principal;
    body->setWorldTransform(bodyWorld);
    body->setInterpolationWorldTransform(bodyWorld);
    BumpPoseVersion(b);
    b->touchedThisStep = true;
    Stir(b);
    // Comes after the new principal frame, since the inertia applies along its axes.
    ApplyMassToBullet(b);

    if (b->ccd != CollisionDetectionMode::Discrete && !solids.empty()) {
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half extents (0.5, 0.1, 2) give 0.1, so the threshold is 0.05 and the sphere radius
        // 0.08. The floor keeps a flat shape from reaching 0, which switches Bullet's swept test
        // off.
        const float smallest = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }

    // Re-adding makes the broadphase filter the body's pairs again and drops stale contact caches.
    if (b->inWorld) world_->removeRigidBody(body);
    const bool anyTrigger = std::any_of(b->colliders.begin(), b->colliders.end(), [](const ColliderRec* c) {
        return c->enabled && c->shape && c->settings.isTrigger;
    });
    // A kinematic body with no solids and no enabled triggers is kept out of the world altogether;
    // IsDormant builds on this.
    b->inWorld = !(b->isKinematic && solids.empty() && !anyTrigger);
    if (b->inWorld) world_->addRigidBody(body, ProxyGroup(b->tag.layersPresent), kProxySolid);
    if (b->isKinematic) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b->sleepRequested && body->getActivationState() == ISLAND_SLEEPING) {
        // Put to sleep before its shape was built (a prop placed at rest): it stays asleep.
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
        body->activate(true);
    }
    // The request covers one rebuild only; later rebuilds wake the body as usual.
    b->sleepRequested = false;
    b->hasAttachedTriggers = false;
    for (ColliderRec* c : b->colliders) {
        if (c->settings.isTrigger) AddColliderObject(c);
        // Goes by what really entered the world. All collider objects were removed at the top, so
        // inWorld here can only come from this loop.
        b->hasAttachedTriggers = b->hasAttachedTriggers || c->inWorld;
    }
    UpdateJointFrames(b);
    b->dirty = false;
}

// Only marks the body, so several setting changes in a row cost one rebuild.
void PhysicsWorld::MarkDirty(BodyRec* b) {
    b->dirty = true;
    anyDirty_ = true;
}

void PhysicsWorld::RebuildDirty() {
    if (!anyDirty_) return;
    // Cleared before the loop, so that a MarkDirty made during a rebuild leaves the flag set for
    // the next call.
    anyDirty_ = false;
    for (BodyRec* b : BodyList()) {
        if (b->dirty) RebuildBody(b);
    }
}

// Attached triggers are separate collision objects that Bullet does not move with the body, so
// they are placed here from the object pose.
void PhysicsWorld::SyncAttachedTriggers(BodyRec* b) {
    if (!b->hasAttachedTriggers) return;
    const btTransform objectWorld = BodyWorld(b) * b->principalInverse;
    for (ColliderRec* c : b->colliders) {
        if (!c->inWorld) continue;
        c->object->setWorldTransform(objectWorld * ToBt(c->pose) * c->shapeOffset);
    }
}

// Rebuilt only after a body was created or destroyed. The returned reference is to the member
// itself, so its contents change at the first call after that.
const std::vector<BodyRec*>& PhysicsWorld::BodyList() {
    if (bodyListStale_) {
        bodyList_.clear();
        rigidList_.clear();
        bodyList_.reserve(bodies_.size());
        rigidList_.reserve(bodies_.size());
        stepMarks_.clear();
        for (auto& [id, b] : bodies_) {
            // One index serves bodyList_, rigidList_ and stepMarks_, so the three must be filled
            // together and in the same order.
            b->listIndex = bodyList_.size();
            bodyList_.push_back(b.get());
            rigidList_.push_back(b->body.get());
            stepMarks_.push_back(b->wasActive ? kAwakeLastStep : 0);
        }
        bodyListStale_ = false;
    }
    return bodyList_;
}

// The flag keeps a body from being listed twice, and DestroyBody uses it to decide whether the
// list needs searching.
void PhysicsWorld::Stir(BodyRec* b) {
    if (b->stirred) return;
    b->stirred = true;
    stirred_.push_back(b);
}

// The version rises on each call, but the body is listed once until ClearPoseChangedBodies. Two
// moves give version + 2 and one entry.
void PhysicsWorld::BumpPoseVersion(BodyRec* b) {
    ++b->poseVersion;
    if (b->poseListed) return;
    b->poseListed = true;
    poseChanged_.push_back(b);
}

void PhysicsWorld::ClearPoseChangedBodies() {
    // The flags have to be reset along with the list, or these bodies would not be listed again.
    for (BodyRec* b : poseChanged_)
        b->poseListed = false;
    poseChanged_.clear();
}

std::uint64_t PhysicsWorld::PoseVersion(const BodyRec* b) const {
    return b->poseVersion;
}

// Undoes the shift to the centre of mass. Although const, it can move the body, because BodyWorld
// may apply a deferred pose.
Pose PhysicsWorld::GetPose(const BodyRec* b) const {
    return FromBt(BodyWorld(b) * b->principalInverse);
}

// While previousIsPose is set, previousPose is not kept up to date and the current pose stands for
// both.
Pose PhysicsWorld::GetPreviousPose(const BodyRec* b) const {
    return b->previousIsPose ? GetPose(b) : b->previousPose;
}

bool PhysicsWorld::PreviousIsPose(const BodyRec* b) const {
    return b->previousIsPose;
}

void PhysicsWorld::SetPose(BodyRec* b, const Pose& pose) {
    // One bad part refuses the whole pose, and the body keeps the one it has.
    if (Refuse(b->user, "position", pose.position) || !Finite(pose.rotation)) {
        if (!Finite(pose.rotation))
            Log::Error("Physics: refused non-finite rotation on '{}'", NameOf(b->user));
        return;
    }
    if (b->previousIsPose) {
        // Saved before the move. GetPose also settles a deferred pose, so that one becomes the
        // previous pose.
        b->previousPose = GetPose(b);
        b->previousIsPose = false;
    }
    // Left set, the flag would make the next BodyWorld call overwrite this pose with the one from
    // poseSource_.
    b->poseDeferred = false;  // this pose stands instead
    ApplyPose(b, pose);
}

// True only for a kinematic body outside the world with no pending rebuild, force, target or
// velocity and no joint in the world. A dirty body doesn't qualify, since its rebuild may bring it
// into the world.
bool PhysicsWorld::IsDormant(const BodyRec* b) const {
    if (b->inWorld || !b->isKinematic || b->dirty || b->stirred || b->mayHavePending ||
        b->hasTargetPosition || b->hasTargetRotation || b->kinematicVelocity.SqrMagnitude() != 0.0f ||
        b->kinematicAngularVelocity.SqrMagnitude() != 0.0f) {
        return false;
    }
    return std::none_of(b->joints.begin(), b->joints.end(), [](const JointRec* j) { return j->inWorld; });
}

// Puts off the move until something reads the transform; the pose is then fetched from
// poseSource_, so repeated calls cost one fetch.
void PhysicsWorld::DeferPose(BodyRec* b) {
    b->poseDeferred = true;
}

void PhysicsWorld::Settle(const BodyRec* body) const {
    if (!body->poseDeferred) return;
    auto* b = const_cast<BodyRec*>(body);
    // Cleared before ApplyPose, which reaches BodyWorld and so Settle again through
    // SyncAttachedTriggers. With the flag still set, that would recurse without end.
    b->poseDeferred = false;
    Pose p;
    // With no source, or none for this body, the current pose stays and the request is dropped.
    if (!poseSource_ || !poseSource_(b, p)) return;
    if (Refuse(b->user, "position", p.position) || !Finite(p.rotation)) return;
    // A previous pose that is the pose (a step passed the body by) moves with it.
    const_cast<PhysicsWorld*>(this)->ApplyPose(b, p);
}

// Reading the Bullet transform directly would miss a deferred pose, so methods here that need the
// position come through this one.
const btTransform& PhysicsWorld::BodyWorld(const BodyRec* b) const {
    Settle(b);
    return b->body->getWorldTransform();
}

// Expects a finite pose; SetPose and Settle check it first.
void PhysicsWorld::ApplyPose(BodyRec* b, const Pose& pose) {
    Pose p = pose;
    p.rotation = p.rotation.Normalized();
    btRigidBody* body = b->body.get();
    const btTransform t = ToBt(p) * b->principal;
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    BumpPoseVersion(b);
    // The world-space inertia depends on the rotation just set.
    body->updateInertiaTensor();
    // Brings the broadphase box to the new place without waiting for a step. A body outside the
    // world has no box to update.
    if (b->inWorld) world_->updateSingleAabb(body);
    if (!b->isKinematic) body->activate(true);
    // A direct pose cancels MovePosition and MoveRotation targets still waiting, which would
    // otherwise pull the body away from it.
    b->hasTargetPosition = false;
    b->hasTargetRotation = false;
    SyncAttachedTriggers(b);
}

// Stores a target and moves nothing yet. A second call replaces the first, and SetPose drops it.
void PhysicsWorld::MovePosition(BodyRec* b, Vector3 position) {
    if (Refuse(b->user, "MovePosition target", position)) return;
    b->hasTargetPosition = true;
    b->targetPosition = position;
    Stir(b);
}

void PhysicsWorld::MoveRotation(BodyRec* b, Quaternion rotation) {
    if (!Finite(rotation)) {
        Log::Error("Physics: refused non-finite MoveRotation target on '{}'", NameOf(b->user));
        return;
    }
    b->hasTargetRotation = true;
    b->targetRotation = rotation.Normalized();
    Stir(b);
}

void PhysicsWorld::SetMass(BodyRec* b, float mass) {
    if (Refuse(b->user, "mass", mass)) return;
    // Bullet reads a mass of 0 as immovable, so zero and negative values become 1e-7.
    b->mass = std::max(1e-7f, mass);
    ApplyMassToBullet(b);
}
float PhysicsWorld::Mass(const BodyRec* b) const {
    return b->mass;
}

// Kept in the record only, because Bullet's own damping was set to zero in CreateBody. Negative
// drag becomes 0.
void PhysicsWorld::SetDrag(BodyRec* b, float drag) {
    if (!Refuse(b->user, "drag", drag)) b->drag = std::max(0.0f, drag);
}
float PhysicsWorld::Drag(const BodyRec* b) const {
    return b->drag;
}

void PhysicsWorld::SetAngularDrag(BodyRec* b, float drag) {
    if (!Refuse(b->user, "angular drag", drag)) b->angularDrag = std::max(0.0f, drag);
}
float PhysicsWorld::AngularDrag(const BodyRec* b) const {
    return b->angularDrag;
}

void PhysicsWorld::SetUseGravity(BodyRec* b, bool use) {
    if (b->useGravity == use) return;
    b->useGravity = use;
    // A sleeping body would otherwise not react to the change.
    if (!b->isKinematic) b->body->activate(true);
}
bool PhysicsWorld::UseGravity(const BodyRec* b) const {
    return b->useGravity;
}

void PhysicsWorld::SetKinematic(BodyRec* b, bool kinematic) {
    if (b->isKinematic == kinematic) return;
    b->isKinematic = kinematic;
    // Either way the body starts from rest: a kinematic body moves only when told to.
    b->kinematicVelocity = b->kinematicAngularVelocity = Vector3::zero();
    if (kinematic) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // The rebuild is needed because concave colliders join or leave with the kinematic state, and
    // because Bullet's mass and flags depend on it.
    MarkDirty(b);
    for (JointRec* j : b->joints)
        UpdateJointMembership(j);
}
bool PhysicsWorld::IsKinematic(const BodyRec* b) const {
    return b->isKinematic;
}

void PhysicsWorld::SetConstraints(BodyRec* b, RigidbodyConstraints constraints) {
    // 126 is 2 + 4 + 8 + 16 + 32 + 64, the six lock bits; other bits are dropped, so 127 is stored
    // as 126.
    b->constraints = static_cast<RigidbodyConstraints>(static_cast<int>(constraints) & 126);
    ApplyMassToBullet(b);
}
RigidbodyConstraints PhysicsWorld::Constraints(const BodyRec* b) const {
    return b->constraints;
}

// The limit is stored and not applied to the current spin here; SetAngularVelocity scales down to
// it.
void PhysicsWorld::SetMaxAngularVelocity(BodyRec* b, float radiansPerSecond) {
    if (!Refuse(b->user, "max angular velocity", radiansPerSecond))
        b->maxAngularVelocity = std::max(0.0f, radiansPerSecond);
}
float PhysicsWorld::MaxAngularVelocity(const BodyRec* b) const {
    return b->maxAngularVelocity;
}

void PhysicsWorld::SetSolverIterations(BodyRec* b, int iterations) {
    b->solverIterations = std::clamp(iterations, 1, 255);
}
int PhysicsWorld::SolverIterations(const BodyRec* b) const {
    return b->solverIterations;
}

void PhysicsWorld::SetCollisionDetectionMode(BodyRec* b, CollisionDetectionMode mode) {
    if (b->ccd == mode) return;
    b->ccd = mode;
    // The sweep threshold and radius are worked out from the built shape in RebuildBody.
    MarkDirty(b);
}
CollisionDetectionMode PhysicsWorld::GetCollisionDetectionMode(const BodyRec* b) const {
    return b->ccd;
}

// Given in object space, as of the last rebuild.
Vector3 PhysicsWorld::CenterOfMass(const BodyRec* b) const {
    return FromBt(b->principal.getOrigin());
}

void PhysicsWorld::SetCenterOfMass(BodyRec* b, Vector3 local) {
    if (Refuse(b->user, "centre of mass", local)) return;
    b->comOverridden = true;
    b->comOverride = local;
    MarkDirty(b);
}

// The collider-based centre was kept in computedCom, so the next rebuild can return to it.
void PhysicsWorld::ResetCenterOfMass(BodyRec* b) {
    b->comOverridden = false;
    MarkDirty(b);
}

Vector3 PhysicsWorld::WorldCenterOfMass(const BodyRec* b) const {
    // The Bullet frame still sits at the old centre until the rebuild, so the centre is worked out
    // from the object pose. With the object at (10,0,0) unrotated and an override of (0,1,0) this
    // gives (10,1,0).
    if (b->dirty) {
        const btTransform objectWorld = BodyWorld(b) * b->principalInverse;
        const Vector3 com = b->comOverridden ? b->comOverride : b->computedCom;
        return FromBt(objectWorld * ToBt(com));
    }
    return FromBt(BodyWorld(b).getOrigin());
}

Vector3 PhysicsWorld::InertiaTensor(const BodyRec* b) const {
    return b->inertiaOverridden ? b->inertiaOverride : b->unitInertia * b->mass;
}

void PhysicsWorld::SetInertiaTensor(BodyRec* b, Vector3 tensor) {
    if (Refuse(b->user, "inertia tensor", tensor)) return;
    b->inertiaOverridden = true;
    // Bullet takes an inertia of 0 as no rotation about that axis, so each component is kept at
    // 1e-7 or more.
    b->inertiaOverride = Vector3::Max(tensor, Vector3{1e-7f, 1e-7f, 1e-7f});
    ApplyMassToBullet(b);
}

Quaternion PhysicsWorld::InertiaTensorRotation(const BodyRec* b) const {
    return FromBt(b->principal.getRotation());
}

void PhysicsWorld::SetInertiaTensorRotation(BodyRec* b, Quaternion rotation) {
    if (!Finite(rotation)) {
        Log::Error("Physics: refused non-finite inertia tensor rotation on '{}'", NameOf(b->user));
        return;
    }
    const Quaternion r = rotation.Normalized();
    // The absolute value is needed because q and -q are the same rotation. Setting an equal
    // override again then costs no rebuild.
    if (b->inertiaRotationOverridden &&
        std::fabs(Quaternion::Dot(r, b->inertiaRotationOverride)) > 1.0f - 1e-7f) {
        return;
    }
    b->inertiaRotationOverridden = true;
    b->inertiaRotationOverride = r;
    MarkDirty(b);
}

// Drops the tensor and its rotation together; both go back to the computed values at the next
// rebuild.
void PhysicsWorld::ResetInertiaTensor(BodyRec* b) {
    b->inertiaOverridden = false;
    b->inertiaRotationOverridden = false;
    MarkDirty(b);
}

Vector3 PhysicsWorld::Velocity(const BodyRec* b) const {
    return FromBt(b->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyRec* b, Vector3 velocity) {
    if (Refuse(b->user, "velocity", velocity)) return;
    if (b->isKinematic) {
        // Also kept in the record, where IsDormant checks it. Axis locks are not applied to
        // kinematic bodies.
        b->kinematicVelocity = velocity;
        b->body->setLinearVelocity(ToBt(velocity));
        return;
    }
    // Locked axes are zeroed: (3,4,0) with x movement locked becomes (0,4,0).
    b->body->setLinearVelocity(ToBt(velocity) * b->body->getLinearFactor());
    // A zero velocity does not wake a sleeping body.
    if (velocity.SqrMagnitude() > 0.0f) b->body->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(const BodyRec* b) const {
    return FromBt(b->body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyRec* b, Vector3 angularVelocity) {
    if (Refuse(b->user, "angular velocity", angularVelocity)) return;
    if (b->isKinematic) {
        b->kinematicAngularVelocity = angularVelocity;
        b->body->setAngularVelocity(ToBt(angularVelocity));
        return;
    }
    Vector3 w = angularVelocity;
    const float mag = w.Magnitude();
    // Scales the whole vector, so the axis is kept: a spin of 14 with a limit of 7 is halved.
    // Locks are applied after this.
    if (mag > b->maxAngularVelocity && mag > 0.0f) w = w * (b->maxAngularVelocity / mag);
    b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
    if (mag > 0.0f) b->body->activate(true);
}

Vector3 PhysicsWorld::GetPointVelocity(const BodyRec* b, Vector3 worldPoint) const {
    if (Refuse(b->user, "point", worldPoint)) return Vector3::zero();
    // Bullet expects the offset from the centre of mass, which is the origin of its transform.
    const btVector3 rel = ToBt(worldPoint) - BodyWorld(b).getOrigin();
    return FromBt(b->body->getVelocityInLocalPoint(rel));
}

// Adds to one of four sums, by mode, and leaves the velocity alone. mayHavePending keeps IsDormant
// false, and Stir lists the body.
void PhysicsWorld::AddForce(BodyRec* b, Vector3 force, ForceMode mode) {
    if (Refuse(b->user, "force", force)) return;
    b->mayHavePending = true;
    Stir(b);
    switch (mode) {
        case ForceMode::Force:
            b->force += force;
            break;
        case ForceMode::Acceleration:
            b->acceleration += force;
            break;
        case ForceMode::Impulse:
            b->impulse += force;
            break;
        case ForceMode::VelocityChange:
            b->velocityChange += force;
            break;
    }
}

void PhysicsWorld::AddTorque(BodyRec* b, Vector3 torque, ForceMode mode) {
    if (Refuse(b->user, "torque", torque)) return;
    b->mayHavePending = true;
    Stir(b);
    switch (mode) {
        case ForceMode::Force:
            b->torque += torque;
            break;
        case ForceMode::Acceleration:
            b->angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            b->angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            b->angularVelocityChange += torque;
            break;
    }
}

void PhysicsWorld::AddForceAtPosition(BodyRec* b, Vector3 force, Vector3 position, ForceMode mode) {
    // Both are checked before either is used, so a bad position does not leave a force without its
    // torque.
    if (Refuse(b->user, "force", force) || Refuse(b->user, "force position", position)) return;
    AddForce(b, force, mode);
    // An offset of (1,0,0) from the centre and a force of (0,10,0) give a torque of (0,0,10).
    AddTorque(b, Vector3::Cross(position - WorldCenterOfMass(b), force), mode);
}

// Pushes at the centre of mass, so it adds no torque. With position (0,0,0), modifier 1, radius
// 10, force 100 and a body at (3,3,0), the source drops to (0,-1,0), the distance is 5 and the
// scale 0.5, which gives (30,40,0).
void PhysicsWorld::AddExplosionForce(BodyRec* b, float force, Vector3 position, float radius,
                                     float upwardsModifier, ForceMode mode) {
    if (Refuse(b->user, "explosion force", force) || Refuse(b->user, "explosion position", position) ||
        Refuse(b->user, "explosion radius", radius) ||
        Refuse(b->user, "explosion upwards modifier", upwardsModifier)) {
        return;
    }
    const Vector3 centre = position - Vector3::up() * upwardsModifier;
    const Vector3 com = WorldCenterOfMass(b);
    const Vector3 d = com - centre;
    const float distance = d.Magnitude();
    // A radius of 0 or less means no limit and no falloff.
    if (radius > 0.0f && distance > radius) return;
    const float scale = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // A body right at the source has no direction to be pushed in, so it goes up.
    const Vector3 dir = distance > 1e-5f ? d / distance : Vector3::up();
    AddForce(b, dir * (force * scale), mode);
}

void PhysicsWorld::SetSleeping(const SleepSettings& settings) {
    // One bad value refuses all three, so the settings are not changed in part.
    if (Refuse(nullptr, "sleep speed", settings.linearSpeed) ||
        Refuse(nullptr, "sleep angular speed", settings.angularSpeed) ||
        Refuse(nullptr, "sleep time", settings.time)) {
        return;
    }
    sleep_.linearSpeed = std::max(0.0f, settings.linearSpeed);
    sleep_.angularSpeed = std::max(0.0f, settings.angularSpeed);
    sleep_.time = std::max(0.0f, settings.time);
    for (auto& [id, b] : bodies_)
        ApplySleepThresholds(b.get());
}

void PhysicsWorld::SetSleepThresholds(BodyRec* b, float linearSpeed, float angularSpeed) {
    if (Refuse(b->user, "sleep speed", linearSpeed) || Refuse(b->user, "sleep angular speed", angularSpeed))
        return;
    // Negative values are kept on purpose: ApplySleepThresholds reads them as "use the world's
    // setting". With -1 and 0.2 the linear limit follows the world and the angular one is 0.2.
    b->sleepLinear = linearSpeed;
    b->sleepAngular = angularSpeed;
    ApplySleepThresholds(b);
}

void PhysicsWorld::ApplySleepThresholds(BodyRec* b) {
    b->body->setSleepingThresholds(b->sleepLinear < 0.0f ? sleep_.linearSpeed : b->sleepLinear,
                                   b->sleepAngular < 0.0f ? sleep_.angularSpeed : b->sleepAngular);
}

// Does nothing for a kinematic body. One kept awake by a joint drive loses its velocity but stays
// active.
void PhysicsWorld::Sleep(BodyRec* b) {
    if (b->isKinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    if (b->body->getActivationState() != DISABLE_DEACTIVATION) b->body->setActivationState(ISLAND_SLEEPING);
    // A waiting rebuild would wake the body again, so the request is remembered only when one is
    // due.
    b->sleepRequested = b->dirty;
}

void PhysicsWorld::WakeUp(BodyRec* b) {
    // This also beats an earlier Sleep that awaits a rebuild, because RebuildBody checks the
    // activation state as well as the request.
    b->body->activate(true);
}

bool PhysicsWorld::IsSleeping(const BodyRec* b) const {
    return !b->isKinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
