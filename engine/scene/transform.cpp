/*
 * Keeps each transform's local pose as the source of truth and derives its world matrix, rotation
 * and scale on demand. Setters store local values and mark the subtree dirty; the next world read
 * settles the ancestors first, then caches the result. World-space setters convert their argument
 * through the parent and end in the local setters. SetParent relinks the child and root lists,
 * recomputes the local pose if the world pose is to stay, and then tells the components of a live
 * object.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/matrix4x4.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Builds the matrix that scales first, then rotates, then translates; q must be of unit length.
// Each column is a rotated axis times its scale: 90 degrees about z with scale (2, 1, 1) gives a
// first column of (0, 2, 0), so local (1, 0, 0) lands at (0, 2, 0) plus p.
void SetTRS(float m[3][4], Vector3 p, Quaternion q, Vector3 s) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    const float r[3][3] = {{1.0f - (yy + zz), xy - wz, xz + wy},
                           {xy + wz, 1.0f - (xx + zz), yz - wx},
                           {xz - wy, yz + wx, 1.0f - (xx + yy)}};
    const float sc[3] = {s.x, s.y, s.z};
    const float pc[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[row][col] = r[row][col] * sc[col];
        m[row][3] = pc[row];
    }
}

// Product a * b, with an implied bottom row of 0 0 0 1, which is why only the last column picks up
// a's translation. out must not be a or b, because it is written while they are still being read.
void Compose(const float a[3][4], const float b[3][4], float out[3][4]) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            float v = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
            if (col == 3) v += a[row][3];
            out[row][col] = v;
        }
    }
}

// Divides the cofactors by the determinant, then derives the translation from the inverted 3x3
// part. A scale of 2 with a translation of 6 along x inverts to a scale of 0.5 and a translation
// of -3.
void Invert(const float m[3][4], float out[3][4]) {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A flattened matrix has no inverse; the zero result sends every point to the origin instead
    // of to infinities. A uniform scale of 1e-7 already counts as flat, as its determinant is
    // 1e-21.
    if (std::fabs(det) < 1e-20f) {
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col)
                out[r][col] = 0.0f;
        return;
    }
    const float k = 1.0f / det;
    out[0][0] = (e * i - f * h) * k;
    out[0][1] = (c * h - b * i) * k;
    out[0][2] = (b * f - c * e) * k;
    out[1][0] = (f * g - d * i) * k;
    out[1][1] = (a * i - c * g) * k;
    out[1][2] = (c * d - a * f) * k;
    out[2][0] = (d * h - e * g) * k;
    out[2][1] = (b * g - a * h) * k;
    out[2][2] = (a * e - b * d) * k;
    for (int r = 0; r < 3; ++r) {
        out[r][3] = -(out[r][0] * m[0][3] + out[r][1] * m[1][3] + out[r][2] * m[2][3]);
    }
}

Vector3 MulPoint(const float m[3][4], Vector3 p) {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 MulVector(const float m[3][4], Vector3 v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Starting from the identity supplies the bottom row that the 3x4 form leaves out.
Matrix4x4 ToMatrix(const float m[3][4]) {
    Matrix4x4 out = Matrix4x4::identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out(r, c) = m[r][c];
    return out;
}

float SafeDivide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

// Stamps this transform only; descendants are marked as moved but keep their stamps, since their
// local values did not change. Passing false leaves ScaleStamp() alone, for changes of position or
// rotation.
void Transform::MarkDirty(bool scaleMayChange) {
    localStamp_ = ++latestStamp_;
    if (scaleMayChange) scaleStamp_ = localStamp_;
    MarkMoved();
}

// Counts the change here even when already dirty, but walks the children only on the step from
// settled to dirty. Ten moves in a row with no world read between them cost one walk, and a
// settled child counts one change.
void Transform::MarkMoved() {
    ++changeCount_;
    hasChanged = true;
    // A dirty transform has only dirty descendants (a world pose is settled parent first), and marking a
    // dirty one again does not reach them either.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* child : children_) {
        if (!child->dirty_) child->MarkMoved();
    }
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    float local[3][4];
    SetTRS(local, localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        // The parent's cached values are inputs below, so they must be settled first. The
        // recursion climbs until it meets a settled ancestor or the root.
        parent_->UpdateWorld();
        Compose(parent_->world_.m, local, world_.m);
        // Rotation and scale are carried beside the matrix because they cannot in general be read
        // back from it once non-uniform scale and rotation are mixed.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        std::copy(&local[0][0], &local[0][0] + 12, &world_.m[0][0]);
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

// Takes world space into the parent's space; without a parent the two are the same, so it gives
// the identity.
Transform::Affine Transform::ParentWorldInverse() const {
    Affine inv{};
    if (parent_ == nullptr) {
        SetTRS(inv.m, Vector3::zero(), Quaternion::identity(), Vector3::one());
    } else {
        parent_->UpdateWorld();
        Invert(parent_->world_.m, inv.m);
    }
    return inv;
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return {world_.m[0][3], world_.m[1][3], world_.m[2][3]};
}

void Transform::SetPosition(Vector3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
        return;
    }
    // Under a parent whose scale is almost zero this inverse is all zeros, and the local position
    // becomes zero.
    const Affine inv = ParentWorldInverse();
    SetLocalPosition(MulPoint(inv.m, position));
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    if (parent_ == nullptr) {
        SetLocalRotation(rotation);
    } else {
        // World rotation is parent * local, so the parent's part is undone on the left. With the
        // parent at 30 degrees about y, a target of 90 gives a local 60.
        SetLocalRotation(Quaternion::Inverse(parent_->Rotation()) * rotation);
    }
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkDirty(false);
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // SetTRS relies on unit length, and repeated products in Rotate would slowly drift away from
    // it.
    localRotation_ = rotation.Normalized();
    MarkDirty(false);
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = rotation.Normalized();
    MarkDirty(false);
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkDirty();
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

void Transform::SetForward(Vector3 direction) {
    // A zero vector names no direction, so the rotation stays as it was.
    if (direction.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(direction));
}
void Transform::SetUp(Vector3 direction) {
    SetRotation(Quaternion::FromToRotation(Vector3::up(), direction));
}
void Transform::SetRight(Vector3 direction) {
    SetRotation(Quaternion::FromToRotation(Vector3::right(), direction));
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    UpdateWorld();
    return MulPoint(world_.m, point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    UpdateWorld();
    float inv[3][4];
    // Worked out anew on each call, not cached; for many points, one WorldToLocalMatrix() saves
    // the repeated inversion.
    Invert(world_.m, inv);
    return MulPoint(inv, point);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    UpdateWorld();
    return MulVector(world_.m, vector);
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    UpdateWorld();
    float inv[3][4];
    Invert(world_.m, inv);
    return MulVector(inv, vector);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return ToMatrix(world_.m);
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    UpdateWorld();
    float inv[3][4];
    Invert(world_.m, inv);
    return ToMatrix(inv);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Only the rotation is applied, so the distance stays in world units: a translation of 1 moves
    // the object by 1 even if its scale is 3.
    if (relativeTo == Space::Self) translation = TransformDirection(translation);
    SetPosition(Position() + translation);
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the branch below
        // multiplies on the left to turn about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    // The axis is brought to world space, so one left multiplication serves both cases.
    if (relativeTo == Space::Self) axis = TransformDirection(axis);
    SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from point, keeping its length. About (1, 0, 0), half a turn around y
    // takes (3, 0, 0) to (-1, 0, 0): the offset goes from 2 to -2.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 forward = worldPosition - Position();
    // Targets closer than about 1e-6 units give no usable direction; the rotation is kept.
    if (forward.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Checks come first, so a refused call changes nothing. After that the order matters: read the
// world pose, unlink, relink, fix the local values, mark the subtree, then run callbacks on a
// finished hierarchy. Passing the current parent returns at once, without callbacks or a change of
// sibling order.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    SceneObject& self = gameObject();
    // A cycle would make the loops that follow parent_, such as Root, run forever.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '{}' under its own child '{}'", self.name(), parent->gameObject().name());
        return;
    }
    if (Lifecycle::IsDestroying(self) ||
        (parent != nullptr && Lifecycle::IsDestroying(parent->gameObject()))) {
        Log::Error("Cannot re-parent '{}' while it or its new parent is being destroyed", self.name());
        return;
    }
    Scene* fromStore = self.store_;
    // Detaching keeps the object in its present scene, where it becomes a root.
    Scene* toStore = parent != nullptr ? parent->gameObject().store_ : fromStore;
    if (fromStore != nullptr && toStore != nullptr && fromStore->prototypes_ != toStore->prototypes_) {
        Log::Error("Cannot parent '{}' across a template prototype and a scene", self.name());
        return;
    }

    // Must be read before the links change, as these values still depend on the old parent.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();

    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (fromStore != nullptr) {
        auto& roots = fromStore->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &self), roots.end());
    }
    parent_ = parent;
    if (toStore != nullptr && toStore != fromStore) toStore->Adopt(self);
    if (parent != nullptr) {
        parent->children_.push_back(this);
    } else if (toStore != nullptr) {
        toStore->roots_.push_back(&self);
    }

    if (worldPositionStays) {
        if (parent != nullptr) {
            // parent_ is already the new parent here, so this inverts the new parent's matrix.
            const Affine inv = ParentWorldInverse();
            localPosition_ = MulPoint(inv.m, worldPos);
            localRotation_ = (Quaternion::Inverse(parent->Rotation()) * worldRot).Normalized();
            const Vector3 ps = parent->LossyScale();
            // Divides per axis: a world scale of 6 under a parent of 2 becomes 3. A zero parent
            // axis gives 0.
            localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                           SafeDivide(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    dirty_ = false;  // force the walk below even if this node was dirty already
    MarkDirty();

    // Components are gathered before any callback runs, since a callback may change the hierarchy
    // or destroy components. The weak references turn null for destroyed ones. The stack visits
    // parents before their children, and later siblings first.
    std::vector<Ref<Component>> listeners;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (const auto& c : t->gameObject().components())
            listeners.emplace_back(c.get());
        for (Transform* child : t->children_)
            stack.push_back(child);
    }
    // An object that is not live gets its new links and pose, but no callbacks or activation
    // refresh.
    if (!self.IsLive()) return;
    for (const auto& c : listeners) {
        if (Component* comp = c.Get()) comp->OnTransformParentChanged();
    }
    Lifecycle::RefreshActivation(self);
}

void Transform::DetachChildren() {
    while (!children_.empty())
        children_.back()->SetParent(nullptr, true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error("Child index {} out of range (object '{}' has {})", index, gameObject().name(),
                   ChildCount());
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// Walks one name per level and takes the first match without backtracking: with two children named
// Arch, "Arch/Left" searches only the first. Empty segments are skipped, so "Arch//Left" works
// too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (segment.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject().name() == segment) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    // Still at the start means the path held no names, as with "" or "/"; that gives null, not
    // this transform.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// A root without a scene has no list to be found in and reports 0.
int Transform::GetSiblingIndex() const {
    if (parent_ != nullptr) {
        const auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    const SceneObject& self = gameObject();
    if (self.store_ == nullptr) return 0;
    const auto& roots = self.store_->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &self) - roots.begin());
}

namespace {
// The index counts places after the item is taken out: moving A to 2 in A B C D gives B C A D.
// Indexes out of range are clamped to the ends, and an item not in the list leaves it unchanged.
template <class T>
void MoveTo(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
}
}  // namespace

// Only the order changes; nothing is marked dirty, because world poses do not depend on it.
void Transform::SetSiblingIndex(int index) {
    if (parent_ != nullptr) {
        MoveTo(parent_->children_, this, index);
    } else if (SceneObject& self = gameObject(); self.store_ != nullptr) {
        MoveTo(self.store_->roots_, &self, index);
    }
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in MoveTo to turn a huge index into the end of the list.
    SetSiblingIndex(1 << 30);
}

// Copies local values only, so under a different parent the world pose differs from other's.
void Transform::CopyPoseFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    MarkDirty();
}

}  // namespace engine
