#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/bounds.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace detail {
template <class>
struct Reflect;
}  // namespace detail

class PhysicsSystem;
class Rigidbody;

// Base of the shape colliders. A collider moves with the nearest active Rigidbody on its object or
// above it; without one it is static. Settings apply at once.
class Collider : public Component {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    bool enabled() const { return enabled_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool value);

    // The material shared with other colliders; null means the default (friction 0.6, no bounce).
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> value);
    // This collider's own material: a copy of the shared one made on first use, so that changing it
    // leaves other colliders alone.
    PhysicMaterial& Material();

    // Contacts of this collider go through the contact-modification hooks of the bodies involved.
    bool HasModifiableContacts() const { return hasModifiableContacts_; }
    void SetHasModifiableContacts(bool value);

    Rigidbody* AttachedRigidbody() const { return body_; }
    // World-space box around the shape; empty (zero size at the transform) while disabled.
    Bounds GetBounds() const;
    // The closest point of the shape to `position` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;

    // Internal.
    ColliderRec* rec() const { return rec_; }

protected:
    Collider();
    // The shape in the transform's frame, without scale (the world applies the lossy scale).
    virtual ShapeSpec Shape() const = 0;
    // Subclasses call this when a shape field changed.
    void ShapeChanged();

    void OnComponentEnable() override;
    void OnComponentDisable() override;
    void OnLayerChanged() override;
    void OnTransformParentChanged() override;

    // Authored fields shared by all colliders.
    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material;

private:
    friend class PhysicsSystem;

    ColliderSettings Settings() const;
    ShapeSpec ScaledShape() const;
    // Finds the body this collider moves with and tells the world.
    void Attach();
    // Pushes a moved transform or a new lossy scale into the world; a switched-off collider waits until
    // it is switched on or read (nothing else sees where it is).
    void SyncPose() {
        // Inline: a level's resting props ask every step and nearly always have nothing to push.
        if (enabled_ && !PoseUnchanged()) PushChangedPose();
    }
    void PushPose() {
        if (!PoseUnchanged()) PushChangedPose();
    }
    // The count was taken with the world pose settled, so nothing above has changed since.
    bool PoseUnchanged() const { return !rec_ || transform().ChangeCount() == syncedChangeCount_; }
    void PushChangedPose();
    Pose PoseInBody() const;
    // Whether the pose in the body or the lossy scale may differ from the ones pushed last: a change of a
    // transform from this one up to the body, or one that may have scaled a transform above.
    bool MovedInBody() const;

    bool enabled_ = true;
    bool hasModifiableContacts_ = false;
    bool ownMaterial_ = false;
    ColliderRec* rec_ = nullptr;
    PhysicsSystem* system_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::uint32_t syncedChangeCount_ = 0;
    std::uint64_t syncedStamp_ = 0;  // Transform::LatestStamp() when the attached pose was pushed
    Vector3 syncedScale_;
};

}  // namespace engine
