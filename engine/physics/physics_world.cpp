/*
 * Sets up the Bullet world and keeps collider records matched to it through creation, shape
 * building, moves, layer changes and removal. A collider without a body gets a static collision
 * object of its own, while a solid one on a body only marks that body dirty, so its change shows
 * after the body's rebuild. Edits that replace a shape or an owner first detach the shape and take
 * the object out of the world, then change the record, then add it again or mark the body. Trigger
 * and layer edits refilter in the same two ways, because pairs are filtered when they are
 * admitted.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal/contact_solver.h"
#include "engine/physics/internal/indexed_pair_cache.h"
#include "engine/physics/internal/island_pass.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/internal/tree_balance.h"

namespace engine {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The two specs differ at most in the centre, and the shape is a primitive built from its size fields.
bool OnlyCentreMoved(const ShapeSpec& was, const ShapeSpec& now) {
    // Scale feeds both the built size and the offset of the centre, so a change in it needs a full
    // rebuild.
    if (was.kind != now.kind || !Identical(was.scale, now.scale)) return false;
    switch (now.kind) {
        case ShapeKind::Box:
            return Identical(was.size, now.size);
        case ShapeKind::Sphere:
            return was.radius == now.radius;
        case ShapeKind::Capsule:
            return was.radius == now.radius && was.height == now.height && was.direction == now.direction;
        // Mesh kinds report a change even when nothing differs, so setting their shape again
        // builds it anew.
        case ShapeKind::Mesh:
        case ShapeKind::ConvexMesh:
            return false;
    }
    return false;
}

// Removes every equal entry and keeps the rest in order, which the id-sorted collider lists of
// bodies depend on.
template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Bullet's world with the cheaper island pass, and sleeping bodies not carried forward each step: a level
// full of resting props then costs little. (Bullet's own step predicts the motion of every body, asleep or
// not; a sleeping body's prediction is never read before the step that wakes it predicts it again, and our
// bodies have no Bullet damping, so nothing else changes.)
class SleepingBodiesStayPut : public IslandPassWorld {
public:
    using IslandPassWorld::IslandPassWorld;

protected:
    // Bullet visits every object of the world for the few kinematic bodies; here every rigid body is
    // non-static (a kinematic one too), so the step's list of moving bodies holds each that Bullet's visit
    // would find awake.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // Bullet derives a kinematic body's velocity here from how far its pose moved over the
            // step.
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // Kinematic bodies follow poses given from outside, so only awake dynamic bodies are
            // predicted from their velocities.
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace

// Each part is made after those it points to: the dispatcher after the configuration, the
// broadphase after the pair cache, and the world after all of them. The world holds plain pointers
// and owns none of these.
PhysicsWorld::PhysicsWorld() : internals_(std::make_unique<Internals>()) {
    // All bits set: each of the 32 layers starts out colliding with every layer, itself included.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = MakeDispatcher(config_.get());
    pairCache_ = std::make_unique<IndexedPairCache>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    solver_ = std::make_unique<ContactSolver>(this);
    world_ = std::make_unique<SleepingBodiesStayPut>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
    world_->setGravity(btVector3(0, 0, 0));  // gravity is folded into velocities by FoldForces
    world_->setForceUpdateAllAabbs(false);   // static objects update their box when moved
    filter_ = MakePairFilter(this);
    // The filter is asked when a pair is about to enter the cache, not again while it stays there.
    // Later layer or trigger changes must therefore take objects out and add them back.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    btContactSolverInfo& info = world_->getSolverInfo();
    info.m_numIterations = 6;
    info.m_restitutionVelocityThreshold = 2.0f;  // slower impacts do not bounce
    info.m_minimumSolverBatchSize = 1;           // one solve per island, so iterations can differ per island
    InstallChildPairFilter();
}

PhysicsWorld::~PhysicsWorld() {
    // Joints go first because their constraints refer to bodies. Collision objects and bodies then
    // leave the world before their records are freed, so Bullet never walks over freed objects.
    for (auto& [id, joint] : joints_) {
        ReleaseJointConstraint(joint.get());
    }
    joints_.clear();
    for (auto& [id, collider] : colliders_)
        RemoveColliderObject(collider.get());
    for (auto& [id, body] : bodies_) {
        if (body->inWorld) world_->removeRigidBody(body->body.get());
    }
    colliders_.clear();
    bodies_.clear();
    // Reset by hand because internals_ is declared after world_ and the automatic order would
    // destroy it before the world.
    world_.reset();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    if (Refuse(nullptr, "gravity", gravity)) return;
    gravity_ = gravity;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // A layer outside 0..31 would overrun layerMatrix_ and make the shifts below undefined.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31, got {} and {}", layer1, layer2);
        return;
    }
    const std::uint32_t bit1 = 1u << layer1;
    const std::uint32_t bit2 = 1u << layer2;
    // Both rows change together to keep the matrix symmetric. Ignoring layers 3 and 5 clears bit 5
    // of row 3 and bit 3 of row 5; with equal layers the two lines touch the same bit.
    if (ignore) {
        layerMatrix_[layer1] &= ~bit2;
        layerMatrix_[layer2] &= ~bit1;
    } else {
        layerMatrix_[layer1] |= bit2;
        layerMatrix_[layer2] |= bit1;
    }
    // Existing pairs were admitted under the old matrix: filter everything again.
    for (auto& [id, body] : bodies_)
        MarkDirty(body.get());
    for (auto& [id, collider] : colliders_) {
        // Adding the object again also copies the new matrix row into its tag. Colliders on bodies
        // are left to the dirty mark set above.
        if (!collider->body && collider->inWorld) {
            RemoveColliderObject(collider.get());
            AddColliderObject(collider.get());
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    // A cleared bit means ignored. Layers out of range report false here, but get an empty mask
    // from LayerCollisionMask.
    return (layerMatrix_[layer1] & (1u << layer2)) == 0;
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? layerMatrix_[layer] : 0u;
}

std::string PhysicsWorld::NameOf(void* user) const {
    if (user && nameResolver_) return nameResolver_(user);
    return "<unnamed>";
}

// True means the value was rejected and logged, so callers return before changing anything.
bool PhysicsWorld::Refuse(const void* user, const char* what, Vector3 v) const {
    if (Finite(v)) return false;
    Log::Error("Physics: refused non-finite {} ({}, {}, {}) on '{}'", what, v.x, v.y, v.z,
               NameOf(const_cast<void*>(user)));
    return true;
}

bool PhysicsWorld::Refuse(const void* user, const char* what, float f) const {
    if (std::isfinite(f)) return false;
    Log::Error("Physics: refused non-finite {} ({}) on '{}'", what, f, NameOf(const_cast<void*>(user)));
    return true;
}

// --- colliders ---

ColliderRec* PhysicsWorld::CreateCollider(const ShapeSpec& shape, const ColliderSettings& settings,
                                          const Pose& pose, BodyRec* body, void* user,
                                          std::uint64_t instanceId) {
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec* c = rec.get();
    // Ids rise with creation and are the keys of the maps, which makes every walk over colliders_
    // follow creation order.
    c->id = nextId_++;
    c->user = user;
    c->instanceId = instanceId;
    c->world = this;
    c->spec = shape;
    c->settings = settings;
    // The layer is later used as an array index and a shift count, so it must stay within 0..31.
    c->settings.layer = std::clamp(settings.layer, 0, 31);
    c->pose = {Vector3::zero(), Quaternion::identity()};
    colliders_.emplace(c->id, std::move(rec));
    // The shape has to exist before attaching, since AddColliderObject passes over a collider
    // without one.
    RebuildColliderShape(c);
    AttachCollider(c, body, pose);
    return c;
}

// Handles a body whose Bullet shape is this collider's own shape instead of the compound. It must
// run while c->body and c->shape are still the old ones, before the shape is freed or the collider
// changes owner; otherwise the body would keep a pointer to a dead shape.
void PhysicsWorld::DetachLeaf(ColliderRec* c) {
    if (!c->body || !c->shape || c->body->body->getCollisionShape() != c->shape.get()) return;
    // The body used this collider's shape directly; give it its (empty) compound until the rebuild.
    BodyRec* b = c->body;
    btCompoundShape* compound = b->compound.get();
    // Taking the last child each time leaves the remaining indices as they were.
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    compound->addChildShape(btTransform::getIdentity(), b->placeholder.get());
    b->body->setCollisionShape(compound);
    // The body's tag named this collider as the sole owner of the shape, which no longer holds.
    b->tag.collider = nullptr;
    MarkDirty(b);
}

// Unhooks the collider from body, world and tracked pairs before erasing the record, because the
// erase frees it. The pointer is invalid afterwards; null is ignored.
void PhysicsWorld::DestroyCollider(ColliderRec* c) {
    if (!c) return;
    DetachLeaf(c);
    RemoveColliderObject(c);
    if (c->body) {
        EraseValue(c->body->colliders, c);
        MarkDirty(c->body);
    }
    DropPairsOf(c);
    colliders_.erase(c->id);
}

void PhysicsWorld::SetColliderShape(ColliderRec* c, const ShapeSpec& shape) {
    // Every number is checked before the first change, so a refused spec leaves the collider
    // exactly as it was.
    if (Refuse(c->user, "collider centre", shape.center) || Refuse(c->user, "collider size", shape.size) ||
        Refuse(c->user, "collider scale", shape.scale) || Refuse(c->user, "collider radius", shape.radius) ||
        Refuse(c->user, "collider height", shape.height)) {
        return;
    }
    DetachLeaf(c);
    // The object leaves the world before its shape may be freed below, as Bullet holds only a
    // pointer to that shape.
    RemoveColliderObject(c);
    if (OnlyCentreMoved(c->spec, shape) && c->shape) {
        // A primitive is made from its size alone: the shape stands, only its offset in the frame moves.
        c->spec = shape;
        // The sign of the scale is kept: a centre of 0.5 under a scale of -2 gives an offset of
        // -1.
        c->shapeOffset =
            btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(shape.scale, shape.center)));
    } else {
        c->spec = shape;
        RebuildColliderShape(c);
    }
    if (c->body) {
        MarkDirty(c->body);
    } else {
        // Does nothing for a disabled collider or one whose mesh gave no shape, so neither case
        // needs a test here.
        AddColliderObject(c);
    }
}

void PhysicsWorld::SetColliderSettings(ColliderRec* c, const ColliderSettings& settings) {
    ColliderSettings next = settings;
    next.layer = std::clamp(settings.layer, 0, 31);
    // Only these two settings affect which pairs are admitted. A new material or
    // contact-modification flag is just stored in the record.
    const bool refilter = next.isTrigger != c->settings.isTrigger || next.layer != c->settings.layer;
    c->settings = next;
    if (!refilter) return;
    if (c->body) {
        MarkDirty(c->body);
    } else if (c->inWorld) {
        RemoveColliderObject(c);
        AddColliderObject(c);
    }
}

void PhysicsWorld::SetColliderEnabled(ColliderRec* c, bool enabled) {
    if (c->enabled == enabled) return;
    c->enabled = enabled;
    if (!enabled) DropPairsOf(c);
    if (c->body) {
        MarkDirty(c->body);
    } else if (enabled) {
        AddColliderObject(c);
    } else {
        RemoveColliderObject(c);
    }
}

void PhysicsWorld::SetColliderPose(ColliderRec* c, const Pose& pose) {
    if (Refuse(c->user, "collider position", pose.position) || !Finite(pose.rotation)) return;
    if (c->body) {
        // Bullet's body pose sits at the centre of mass along the principal axes. principalInverse
        // leads from there back to the object's frame, in which attached colliders keep their
        // pose.
        const btTransform objectWorld = BodyWorld(c->body) * c->body->principalInverse;
        const Pose local = FromBt(objectWorld.inverse() * ToBt(pose));
        const float moved = (local.position - c->pose.position).SqrMagnitude();
        // The absolute value treats q and -q as equal, since both describe the same rotation.
        // Identical rotations give 1 - 1 = 0.
        const float turned = 1.0f - std::fabs(Quaternion::Dot(local.rotation, c->pose.rotation));
        if (moved < 1e-12f && turned < 1e-9f) return;  // the same place up to float noise
        c->pose = local;
        MarkDirty(c->body);
        return;
    }
    c->pose = pose;
    // Ids are stored instead of pointers, so a collider destroyed before the list is read leaves
    // nothing dangling. The flag keeps a collider moved several times from being listed more than
    // once.
    if (!c->movedThisStep) movedStatics_.push_back(c->id);
    c->movedThisStep = true;
    if (c->object) {
        c->object->setWorldTransform(ToBt(pose) * c->shapeOffset);
        // The step does not refresh the boxes of static objects, so without this the broadphase
        // would go on using the old place.
        if (c->inWorld) world_->updateSingleAabb(c->object.get());
    }
}

void PhysicsWorld::SetAttachedPose(ColliderRec* c, const Pose& local) {
    if (!c->body) return;
    if (Refuse(c->user, "collider position", local.position) || !Finite(local.rotation)) return;
    const Pose& p = c->pose;
    // Compared exactly, unlike in SetColliderPose: this pose is already local and is stored as
    // given, so no conversion through the body's world pose adds noise to it.
    if (p.position.x == local.position.x && p.position.y == local.position.y &&
        p.position.z == local.position.z && p.rotation.x == local.rotation.x &&
        p.rotation.y == local.rotation.y && p.rotation.z == local.rotation.z &&
        p.rotation.w == local.rotation.w) {
        return;
    }
    c->pose = local;
    MarkDirty(c->body);
}

// Leaves the old owner completely before joining the new one, so a collider is never in two
// bodies' lists. A null body makes it static at the given world pose.
void PhysicsWorld::AttachCollider(ColliderRec* c, BodyRec* body, const Pose& pose) {
    DetachLeaf(c);
    RemoveColliderObject(c);
    if (c->body) {
        EraseValue(c->body->colliders, c);
        MarkDirty(c->body);
    }
    DropPairsOf(c);
    c->body = body;
    if (body) {
        // Keeps the list in id order whatever the order of attachment: 5 joining 2 and 7 gives 2,
        // 5, 7.
        auto it = std::lower_bound(body->colliders.begin(), body->colliders.end(), c,
                                   [](const ColliderRec* l, const ColliderRec* r) { return l->id < r->id; });
        body->colliders.insert(it, c);
        const btTransform objectWorld = BodyWorld(body) * body->principalInverse;
        // Turns the world pose into one relative to the body's object. With no rotation, an object
        // at x = 10 and a collider at x = 12 store x = 2.
        c->pose = FromBt(objectWorld.inverse() * ToBt(pose));
        MarkDirty(body);
    } else {
        c->pose = pose;
        AddColliderObject(c);
    }
}

const ShapeSpec& PhysicsWorld::ColliderShape(const ColliderRec* c) const {
    return c->spec;
}
const ColliderSettings& PhysicsWorld::ColliderSettingsOf(const ColliderRec* c) const {
    return c->settings;
}
bool PhysicsWorld::ColliderEnabled(const ColliderRec* c) const {
    return c->enabled;
}
BodyRec* PhysicsWorld::ColliderBody(const ColliderRec* c) const {
    return c->body;
}
void* PhysicsWorld::ColliderUser(const ColliderRec* c) const {
    return c->user;
}

btTransform PhysicsWorld::ColliderWorldTransform(const ColliderRec* c) const {
    // Read from right to left: shape centre to collider transform, to the body object's frame, to
    // Bullet's mass-centred frame, to the world.
    if (c->body) return BodyWorld(c->body) * c->body->principalInverse * ToBt(c->pose) * c->shapeOffset;
    return ToBt(c->pose) * c->shapeOffset;
}

bool PhysicsWorld::ColliderBounds(const ColliderRec* c, Vector3& min, Vector3& max) const {
    // On false, min and max are left untouched.
    if (!c->shape || !c->enabled) return false;
    btVector3 lo, hi;
    // Computed from the current pose, not read from the broadphase, so it does not wait for a
    // step.
    c->shape->getAabb(ColliderWorldTransform(c), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
    return true;
}

Vector3 PhysicsWorld::ClosestPoint(const ColliderRec* c, Vector3 point) const {
    if (!c->shape) return point;
    const btTransform t = ColliderWorldTransform(c);
    // The work is done in the shape's own frame, where boxes line up with the axes and spheres sit
    // at the origin; the result is carried back at the end.
    const btVector3 local = t.invXform(ToBt(point));
    btVector3 closest = local;
    switch (c->shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
            // With half extents of 1, the local point (3, 0.5, 0) becomes (1, 0.5, 0), while a
            // point inside stays unchanged.
            closest.setValue(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                             std::clamp(local.z(), -h.z(), h.z()));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<btSphereShape*>(c->shape.get())->getRadius();
            // With radius 0.5, the local point (2, 0, 0) becomes (0.5, 0, 0). The length test also
            // keeps a point at the centre, which has no direction, from being normalized.
            if (local.length2() > r * r) closest = local.normalized() * r;
            break;
        }
        default: {
            btVector3 lo, hi;
            c->shape->getAabb(btTransform::getIdentity(), lo, hi);
            closest.setValue(std::clamp(local.x(), lo.x(), hi.x()), std::clamp(local.y(), lo.y(), hi.y()),
                             std::clamp(local.z(), lo.z(), hi.z()));
            break;
        }
    }
    return FromBt(t * closest);
}

// Callers take the old shape off the body and out of the world first, since it is freed here. An
// early return leaves the shape null, which the other methods treat as having nothing to collide
// with.
void PhysicsWorld::RebuildColliderShape(ColliderRec* c) {
    // A mesh shape reads its triangles through meshArray, and that reads the two vectors, so they
    // are released from the outside in.
    c->shape.reset();
    c->meshArray.reset();
    c->meshVertices.clear();
    c->meshIndices.clear();
    c->volume = 0.0f;
    const ShapeSpec& s = c->spec;
    // Sizes use the scale without its sign while the centre below keeps it, so mirroring moves a
    // primitive but never gives it a negative size.
    const Vector3 scale = Abs(s.scale);
    btQuaternion axis = btQuaternion::getIdentity();
    const Vector3 center = Vector3::Scale(s.scale, s.center);
    switch (s.kind) {
        case ShapeKind::Box: {
            Vector3 half = Abs(Vector3::Scale(s.size, s.scale)) * 0.5f;
            // A flat box still gets some thickness: size (2, 0, 2) at scale 1 gives half extents
            // (1, 0.0001, 1).
            half = Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Thin boxes keep their outer size: the default 4 cm margin would eat them.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            c->shape = std::move(box);
            c->volume = 8.0f * half.x * half.y * half.z;
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere cannot stretch along one axis, so the largest scale wins: radius 0.5 under
            // (1, 3, 2) becomes 1.5.
            const float r = std::max(1e-4f, std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z}));
            c->shape = std::make_unique<btSphereShape>(r);
            c->volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeKind::Capsule: {
            const int dir = std::clamp(s.direction, 0, 2);
            // The radius grows with the larger of the two scales across the axis; the height
            // follows the scale along it.
            const float radial = dir == 0
                                     ? std::max(scale.y, scale.z)
                                     : (dir == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
            const float r = std::max(1e-4f, std::fabs(s.radius) * radial);
            const float h = std::fabs(s.height) * scale[dir];
            // Bullet's capsule height leaves out the round caps. Height 2 with radius 0.5 gives a
            // cylinder of 1; height 0.6 with the same radius gives 0, a plain ball.
            const float cylinder = std::max(0.0f, h - 2.0f * r);
            if (dir == 0) {
                c->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (dir == 1) {
                c->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            } else {
                c->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            c->volume = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
            break;
        }
        case ShapeKind::Mesh:
        case ShapeKind::ConvexMesh: {
            const MeshData* mesh = s.mesh.get();
            if (!mesh) return;  // no data given yet: nothing to build, nothing to report
            const std::size_t nv = mesh ? mesh->vertices.size() : 0;
            const std::size_t ni = mesh ? mesh->indices.size() : 0;
            // A hull needs only points, but a triangle mesh needs at least one full triangle and
            // every index in range, as Bullet follows indices unchecked.
            bool valid = nv > 0 && (s.kind == ShapeKind::ConvexMesh || ni >= 3);
            if (valid && s.kind == ShapeKind::Mesh) {
                for (int index : mesh->indices)
                    valid = valid && index >= 0 && static_cast<std::size_t>(index) < nv;
            }
            if (valid) {
                for (const Vector3& v : mesh->vertices)
                    valid = valid && Finite(v);
            }
            if (!valid) {
                Log::Error("Physics: mesh collider on '{}' has no usable triangles; skipped",
                           NameOf(c->user));
                return;
            }
            // The scale is written into a private copy of the vertices, so the shared MeshData
            // stays untouched and a new scale means a new copy.
            c->meshVertices.reserve(nv * 3);
            for (const Vector3& v : mesh->vertices) {
                const Vector3 p = Vector3::Scale(v, s.scale);
                c->meshVertices.insert(c->meshVertices.end(), {p.x, p.y, p.z});
            }
            if (s.kind == ShapeKind::Mesh) {
                // An incomplete last triangle is dropped: 8 indices become 8 / 3 * 3 = 6, two
                // triangles.
                c->meshIndices.assign(mesh->indices.begin(),
                                      mesh->indices.begin() + static_cast<long>(ni / 3 * 3));
                // Bullet keeps the addresses of both vectors instead of copying them, so neither
                // may grow or be cleared while the shape lives.
                c->meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(c->meshIndices.size() / 3), c->meshIndices.data(), 3 * sizeof(int),
                    static_cast<int>(nv), c->meshVertices.data(), 3 * sizeof(float));
                c->shape = std::make_unique<btBvhTriangleMeshShape>(c->meshArray.get(), true);
            } else {
                // Unlike the triangle mesh, the hull copies its points.
                auto hull = std::make_unique<btConvexHullShape>(c->meshVertices.data(), static_cast<int>(nv),
                                                                3 * sizeof(float));
                hull->optimizeConvexHull();
                hull->setMargin(0.01f);
                c->shape = std::move(hull);
            }
            btVector3 lo, hi;
            c->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 e = hi - lo;
            // The volume of the bounding box is used for meshes, with a floor that keeps a flat
            // one above zero.
            c->volume = std::max(1e-9f, e.x() * e.y() * e.z());
            break;
        }
    }
    c->shapeOffset = btTransform(axis, ToBt(center));
    c->shape->setUserPointer(c);
}

// Only static colliders and triggers on bodies get a collision object of their own. Calling it
// again for one already in the world changes nothing.
void PhysicsWorld::AddColliderObject(ColliderRec* c) {
    if (c->inWorld || !c->enabled || !c->shape) return;
    const bool attachedTrigger = c->body && c->settings.isTrigger;
    if (c->body && !attachedTrigger) return;  // solid colliders on bodies live in the body's compound
    // The object survives removal and is used again, so shape, flags, pose and tag are all written
    // afresh below.
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object.get();
    o->setCollisionShape(c->shape.get());
    int flags = 0;
    if (attachedTrigger) {
        // A trigger on a body travels with it and so cannot be static. It reports overlaps without
        // pushing, and is kept from falling asleep.
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->forceActivationState(DISABLE_DEACTIVATION);
        o->setWorldTransform(ColliderWorldTransform(c));
    } else {
        flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->settings.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setWorldTransform(ToBt(c->pose) * c->shapeOffset);
    }
    o->setCollisionFlags(flags);
    if (!attachedTrigger) {
        // Counts towards BalanceStaticTree, and each new static collider restarts its wait so that
        // a level still being built is not rebalanced midway.
        ++staticsAdded_;
        stepsSinceStaticAdded_ = 0;
    }
    if (!c->movedThisStep) movedStatics_.push_back(c->id);
    c->movedThisStep = true;
    // The tag must be complete before addCollisionObject, which can already find overlaps and run
    // the pair filter.
    c->tag = ObjectTag{};
    c->tag.body = c->body;
    c->tag.collider = c;
    c->tag.layersPresent = 1u << c->settings.layer;
    c->tag.collidesWith = layerMatrix_[c->settings.layer];
    c->tag.trigger = c->settings.isTrigger;
    o->setUserPointer(&c->tag);
    world_->addCollisionObject(o, ProxyGroup(c->tag.layersPresent),
                               c->settings.isTrigger ? kProxyTrigger : kProxySolid);
    // Static objects count as asleep, so that resting bodies next to them are left alone.
    if (!attachedTrigger) o->forceActivationState(ISLAND_SLEEPING);
    c->inWorld = true;
}

// Static colliders added one by one along a track (as level builders make them) grow Bullet's tree of
// fixed objects into a long chain that every moving body and every ray then walks: once they have settled
// into that tree, a tree much deeper than a balanced one is rebuilt balanced. Small levels never get here.
void PhysicsWorld::BalanceStaticTree() {
    if (staticsAdded_ == 0) return;
    // New objects reach the fixed tree two steps after they were added.
    if (++stepsSinceStaticAdded_ < 3) return;
    // Cleared before the checks below, so a batch of additions is examined once, whether or not it
    // leads to a rebuild.
    staticsAdded_ = 0;
    // The broadphase keeps recently moved objects in set 0 and settled ones in set 1. The cast
    // holds because the constructor always makes a btDbvtBroadphase.
    btDbvt& fixed = static_cast<btDbvtBroadphase&>(*broadphase_).m_sets[1];
    if (fixed.m_leaves < 64) return;
    // For 1000 leaves log2 is about 9.97, rounded up to 10, so only a tree deeper than 28 is
    // rebuilt.
    const int balanced = static_cast<int>(std::ceil(std::log2(static_cast<float>(fixed.m_leaves))));
    // Bullet's own tree (bottom-up below 128 leaves) on purpose: smaller groups balance ten times faster
    // but the looser tree finds contact pairs in another order, and the bodies then move otherwise. The
    // same tree, built with each pair's size kept.
    if (btDbvt::maxdepth(fixed.m_root) > 2 * balanced + 8) BalanceTopDown(fixed);
}

// Callers may use this without checking, as a collider outside the world is skipped. The collision
// object itself is kept for the next add.
void PhysicsWorld::RemoveColliderObject(ColliderRec* c) {
    if (!c->inWorld) return;
    world_->removeCollisionObject(c->object.get());
    c->inWorld = false;
}

// Tracked pairs hold plain collider pointers, so this must run before a record is erased. The
// order of the remaining pairs is kept.
void PhysicsWorld::DropPairsOf(const ColliderRec* c) {
    auto& pairs = internals_->pairs;
    pairs.erase(
        std::remove_if(pairs.begin(), pairs.end(), [c](const auto& p) { return p.a == c || p.b == c; }),
        pairs.end());
}

}  // namespace engine
