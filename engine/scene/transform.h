#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/component.h"

namespace engine {

struct Matrix4x4;

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy links.
// World values are cached and recomputed lazily after a change up the hierarchy.
class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    // World scale as the product of the local scales (exact only without rotated non-uniform scale).
    Vector3 LossyScale() const;

    // Degrees, each in [0, 360).
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World axes of this transform (unit length).
    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }
    // Turns the transform so that its forward (or up, right) points along direction.
    void SetForward(Vector3 direction);
    void SetUp(Vector3 direction);
    void SetRight(Vector3 direction);

    // Local to world: TransformPoint applies position, rotation and scale; TransformDirection rotation only;
    // TransformVector rotation and scale.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const;
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Euler rotation in degrees (z, x, then y) about the local or the world axes.
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Points forward at the target, with up as close to worldUp as possible.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.Position(), worldUp);
    }

    Transform* Parent() const { return parent_; }
    Transform& Root();
    // worldPositionStays keeps the world pose (local values change); false keeps the local values.
    // Refused (error line) for a parent inside this transform's own hierarchy.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetParent(Transform& parent, bool worldPositionStays = true) {
        SetParent(&parent, worldPositionStays);
    }
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    void DetachChildren();

    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, or a path of names separated by '/' ("Arch/Left").
    Transform* Find(std::string_view path) const;

    // Index among the parent's children (or the scene's root objects).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Grows whenever the world pose of this transform may have changed (its own or an ancestor's change),
    // so that physics and rendering can tell a moved transform from a still one.
    std::uint32_t ChangeCount() const { return changeCount_; }
    // Stamps from one count that grows with every change of any transform: the last change of this
    // transform's own local pose, scale or parent, and the last of those that may have changed its scale or
    // parent. A stamp above a LatestStamp() read earlier means a change since.
    std::uint64_t LocalStamp() const { return localStamp_; }
    std::uint64_t ScaleStamp() const { return scaleStamp_; }
    static std::uint64_t LatestStamp() { return latestStamp_; }
    // Whether the world pose is worked out: while it is, every later change of this transform or of an
    // ancestor grows ChangeCount() (while it is not, an ancestor's change need not).
    bool WorldPoseSettled() const { return !dirty_; }
    // Set on every change; cleared only by whoever reads it.
    bool hasChanged = true;

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class Scene;
    friend class SceneBuilder;

    struct Affine {  // 3x4 row-major: rotation-scale in m[r][0..2], translation in m[r][3]
        float m[3][4];
    };

    // A change of this transform itself, which moves its descendants too.
    void MarkDirty(bool scaleMayChange = true);
    void MarkMoved();
    void UpdateWorld() const;
    void CopyPoseFrom(const Transform& other);
    Affine ParentWorldInverse() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint32_t changeCount_ = 0;
    std::uint64_t localStamp_ = 0;
    std::uint64_t scaleStamp_ = 0;
    static inline std::uint64_t latestStamp_ = 0;  // main thread only

    mutable bool dirty_ = true;
    mutable Affine world_{};
    mutable Quaternion worldRotation_;
    mutable Vector3 lossyScale_ = Vector3::one();
};

}  // namespace engine
