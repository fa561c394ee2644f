/*
 * Keeps one record in the physics world in step with a collider component. The record exists from
 * OnComponentEnable to OnComponentDisable; setters store their value first and push it only if
 * there is a record, so values set earlier are picked up when it is created. Attach chooses the
 * body to move with, and PushChangedPose later sends movement and scale, relative to that body or
 * in world space. The synced fields remember what was last sent, so unchanged transforms cost
 * little.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

Collider::Collider() = default;

// Covers a collider destroyed while it still has a record. OnComponentDisable clears rec_, so the
// record is not destroyed twice.
Collider::~Collider() {
    if (rec_ && system_) {
        system_->world().DestroyCollider(rec_);
        system_->Unregister(this);
    }
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    if (rec_) system_->world().SetColliderSettings(rec_, Settings());
}

// Switching off keeps the record, unlike OnComponentDisable. SyncPose skips a switched-off
// collider, so any movement made meanwhile is pushed before the world switches it on; otherwise it
// would come back at its old place.
void Collider::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!rec_) return;
    if (value) PushPose();
    system_->world().SetColliderEnabled(rec_, value);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> value) {
    material = std::move(value);
    // Makes the next Material() call copy again instead of handing out the shared object for
    // editing.
    ownMaterial_ = false;
    if (rec_) system_->world().SetColliderSettings(rec_, Settings());
}

// Copies at most once per shared material. The world is given the new pointer at once, as it was
// last sent the shared one.
PhysicMaterial& Collider::Material() {
    if (!ownMaterial_) {
        material = std::make_shared<PhysicMaterial>(material ? *material : PhysicMaterial{});
        ownMaterial_ = true;
        if (rec_) system_->world().SetColliderSettings(rec_, Settings());
    }
    return *material;
}

void Collider::SetHasModifiableContacts(bool value) {
    hasModifiableContacts_ = value;
    if (rec_) system_->world().SetColliderSettings(rec_, Settings());
}

// Turns the two corners into centre and size: corners at 1 and 3 on an axis give centre 2 and size
// 2.
Bounds Collider::GetBounds() const {
    Vector3 lo, hi;
    if (!rec_ || !system_->world().ColliderBounds(rec_, lo, hi))
        return Bounds(transform().Position(), Vector3::zero());
    return Bounds((lo + hi) * 0.5f, hi - lo);
}

// Without a record the query point itself comes back. A switched-off collider may have an outdated
// pose, so it is pushed first; the cast is needed because pushing updates the synced fields.
Vector3 Collider::ClosestPoint(Vector3 position) const {
    if (!rec_) return position;
    if (!enabled_) const_cast<Collider*>(this)->PushPose();
    return system_->world().ClosestPoint(rec_, position);
}

ColliderSettings Collider::Settings() const {
    ColliderSettings s;
    s.isTrigger = isTrigger;
    s.hasModifiableContacts = hasModifiableContacts_;
    s.layer = gameObject().layer();
    s.material = material;
    return s;
}

ShapeSpec Collider::ScaledShape() const {
    ShapeSpec s = Shape();
    s.scale = transform().LossyScale();
    return s;
}

void Collider::ShapeChanged() {
    if (rec_) system_->world().SetColliderShape(rec_, ScaledShape());
}

// Without a physics system rec_ stays null and the other methods do nothing in the world. The
// record is created before Attach, which needs it to join a body.
void Collider::OnComponentEnable() {
    system_ = PhysicsSystem::Get();
    if (!system_) return;
    const Transform& t = transform();
    syncedScale_ = t.LossyScale();
    rec_ = system_->world().CreateCollider(ScaledShape(), Settings(), {t.Position(), t.Rotation()}, nullptr,
                                           static_cast<Component*>(this), InstanceId());
    // Read after the scale, position and rotation, because the count is only meaningful once the
    // world pose is settled.
    syncedChangeCount_ = t.ChangeCount();
    if (!enabled_) system_->world().SetColliderEnabled(rec_, false);
    system_->Register(this);
    Attach();
}

void Collider::OnComponentDisable() {
    if (!rec_) return;
    system_->world().DestroyCollider(rec_);
    rec_ = nullptr;
    body_ = nullptr;
    system_->Unregister(this);
}

void Collider::OnLayerChanged() {
    if (rec_) system_->world().SetColliderSettings(rec_, Settings());
}

void Collider::OnTransformParentChanged() {
    Attach();
}

// Walks from this object upwards and takes the first Rigidbody that has a record, passing over
// those without one. If none is found, the target is null and the collider is unattached.
void Collider::Attach() {
    if (!rec_) return;
    Rigidbody* found = nullptr;
    for (const Transform* t = &transform(); t != nullptr && !found; t = t->Parent()) {
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
            if (rb->rec()) {
                found = rb;
                break;
            }
        }
    }
    const Transform& t = transform();
    PhysicsWorld& w = system_->world();
    BodyRec* target = found ? found->rec() : nullptr;
    // Both the component and its record are compared, since the same Rigidbody holding a different
    // record still needs a new attachment.
    if (found == body_ && w.ColliderBody(rec_) == target) return;
    body_ = found;
    w.AttachCollider(rec_, target, {t.Position(), t.Rotation()});
    if (found) w.SetAttachedPose(rec_, PoseInBody());
    syncedChangeCount_ = t.ChangeCount();
}

// A collider on the body's own object gets the identity pose, as the loop does not run. With no
// rotation, a collider at (1, 0, 0) under a parent at (0, 3, 0) with scale 2 gives (2, 3, 0); a
// body scale of 2 then makes it (4, 6, 0).
Pose Collider::PoseInBody() const {
    // Composed from the local poses up to the body, so a body moving in the world leaves it exactly alone.
    const Transform& bodyTransform = body_->transform();
    Pose rel{Vector3::zero(), Quaternion::identity()};
    for (const Transform* t = &transform(); t != nullptr && t != &bodyTransform; t = t->Parent()) {
        rel.position =
            t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), rel.position);
        rel.rotation = t->LocalRotation() * rel.rotation;
    }
    rel.position = Vector3::Scale(bodyTransform.LossyScale(), rel.position);
    return rel;
}

void Collider::PushChangedPose() {
    const Transform& t = transform();
    PhysicsWorld& w = system_->world();
    // On a body, only what lies between the collider and the body (and scales above) can move it: the
    // body's own moves, every step, leave it alone.
    const bool attached = body_ && w.ColliderBody(rec_);
    if (attached && !MovedInBody()) {
        // Recording the count lets PoseUnchanged answer quickly next time. With an unsettled pose
        // the count is left alone, so the check is repeated.
        if (t.WorldPoseSettled()) syncedChangeCount_ = t.ChangeCount();
        return;
    }
    const Vector3 scale = t.LossyScale();  // also settles t's world pose, as the change count needs
    syncedChangeCount_ = t.ChangeCount();
    syncedStamp_ = Transform::LatestStamp();
    // The shape is sent again only for a real change of scale; plain movement needs just the pose
    // below.
    if (!(scale == syncedScale_)) {
        syncedScale_ = scale;
        w.SetColliderShape(rec_, ScaledShape());
    }
    if (attached) {
        w.SetAttachedPose(rec_, PoseInBody());
    } else {
        w.SetColliderPose(rec_, {t.Position(), t.Rotation()});
    }
}

// Up to the body, any local change counts. From the body upwards only scale does, so a falling
// body that keeps its scale does not make its colliders push anything.
bool Collider::MovedInBody() const {
    const Transform* bodyTransform = &body_->transform();
    const Transform* t = &transform();
    for (; t != nullptr && t != bodyTransform; t = t->Parent()) {
        if (t->LocalStamp() > syncedStamp_) return true;
    }
    for (; t != nullptr; t = t->Parent()) {
        if (t->ScaleStamp() > syncedStamp_) return true;
    }
    return false;
}

}  // namespace engine
