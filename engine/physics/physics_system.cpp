/*
 * Keeps scene transforms and the physics world in step, and passes the world's results on to game
 * code. A step pushes transforms that moved since the last write into the world, applies constant
 * forces, steps, writes changed poses back, removes broken joints and then runs callbacks. Change
 * counts stored on each body tell a move made by the game from one written here, so the count has
 * to be recorded after the last write that can affect it. Bodies are handled ancestors first,
 * using an order that is rebuilt on demand. Between steps, Animate shows blended poses, which are
 * taken out again at the end of the frame.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// The last engine asked about and its physics; queries run hundreds of times a step.
Engine* cachedEngine = nullptr;
// Set together with cachedEngine and cleared by the destructor. Without that clearing, a later
// engine at the same address would match and return a dead system.
PhysicsSystem* cachedSystem = nullptr;

// A root has depth 0 and its child 1. Every transform on the way up counts, whether or not it
// carries a body.
int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p != nullptr; p = p->Parent())
        ++depth;
    return depth;
}

bool Same(const Pose& a, const Pose& b) {
    return Identical(a.position, b.position) && Identical(a.rotation, b.rotation);
}

// Bodies with parents after their ancestors, so that writing a parent never moves a child written before.
std::vector<Rigidbody*> ByDepth(OrderedPointerSet<Rigidbody>& bodies) {
    // The depth is stored beside each body so that the parent chain is walked once per body and
    // not at each comparison of the sort. Bodies without a world record are left out.
    std::vector<std::pair<int, Rigidbody*>> keyed;
    keyed.reserve(bodies.size());
    bodies.ForEach([&](Rigidbody* rb) {
        if (rb->rec()) keyed.emplace_back(Depth(rb->transform()), rb);
    });
    // The stable sort keeps registration order among equal depths, so results do not vary between
    // runs. Depths 2, 0, 1, 0 come out as the second body, the fourth, the third and the first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Rigidbody*> out;
    out.reserve(keyed.size());
    for (auto& [depth, rb] : keyed)
        out.push_back(rb);
    return out;
}

}  // namespace

int PhysicsReflectionAnchor();

PhysicsSystem::PhysicsSystem() {
    // The call is what makes the linker keep the file with the reflection registrations. Being a
    // static, it runs once however many systems are made.
    [[maybe_unused]] static const int linked = PhysicsReflectionAnchor();
    // User pointers are cast back to Component first and then down to the concrete type, here and
    // below, because a void pointer must return to the type it was made from.
    world_.SetNameResolver([](void* user) { return static_cast<Component*>(user)->name(); });
    // A dormant body's pose is its transform's, taken when the world needs it.
    world_.SetPoseSource([this](BodyRec* rec, Pose& pose) {
        auto* rb = static_cast<Rigidbody*>(static_cast<Component*>(world_.BodyUser(rec)));
        // A record that its component no longer owns gets no pose from here.
        if (rb == nullptr || rb->rec_ != rec) return false;
        const Transform& t = rb->transform();
        pose = {t.Position(), t.Rotation()};
        // Recording the count marks the transform as taken, so the next SyncTransforms does not
        // push the same pose again.
        rb->writtenChangeCount_ = t.ChangeCount();
        return true;
    });
    if (Engine* engine = Engine::Current()) {
        const ProjectSettings& s = engine->Settings();
        for (int a = 0; a < ProjectSettings::kLayerCount; ++a) {
            // Starting b at a visits each unordered pair once, and includes a layer against
            // itself. Three layers would give 0-0, 0-1, 0-2, 1-1, 1-2 and 2-2.
            for (int b = a; b < ProjectSettings::kLayerCount; ++b) {
                if (!s.LayersCollide(a, b)) world_.IgnoreLayerCollision(a, b, true);
            }
        }
    }
}

PhysicsSystem::~PhysicsSystem() {
    if (cachedSystem == this) {
        cachedSystem = nullptr;
        cachedEngine = nullptr;
    }
    // Components that outlive the subsystem must not reach back into it.
    joints_.ForEach([](Joint* j) {
        j->rec_ = nullptr;
        j->system_ = nullptr;
    });
    colliders_.ForEach([](Collider* c) {
        c->rec_ = nullptr;
        c->system_ = nullptr;
    });
    bodies_.ForEach([](Rigidbody* rb) {
        rb->rec_ = nullptr;
        rb->system_ = nullptr;
    });
    constantForces_.ForEach([](ConstantForce* f) { f->system_ = nullptr; });
}

PhysicsSystem* PhysicsSystem::Get() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // cachedSystem is tested too, since the engine alone does not prove that a system has been
    // stored.
    if (engine == cachedEngine && cachedSystem) return cachedSystem;
    cachedSystem = Get(*engine);
    cachedEngine = engine;
    return cachedSystem;
}

PhysicsSystem* PhysicsSystem::Get(Engine& engine) {
    return &engine.GetOrAddSubsystem<PhysicsSystem>();
}

// All use of ordered_ goes through here. The vector can hold a pointer to an unregistered body
// until it is rebuilt, so reading it directly would be a mistake while orderDirty_ is set.
const std::vector<Rigidbody*>& PhysicsSystem::Ordered() {
    if (orderDirty_) {
        ordered_ = ByDepth(bodies_);
        orderDirty_ = false;
        std::unordered_map<const Transform*, std::uint32_t> place;
        for (std::uint32_t i = 0; i < ordered_.size(); ++i) {
            ordered_[i]->orderIndex_ = i;
            place.emplace(&ordered_[i]->transform(), i);
        }
        below_.assign(ordered_.size(), {});
        for (std::uint32_t i = 0; i < ordered_.size(); ++i) {
            // The walk goes on to the root, so a body is listed under every ancestor body and not
            // just the nearest. For A above B above C, at places 0, 1 and 2, below_[0] is {1, 2}
            // and below_[1] is {2}.
            for (const Transform* p = ordered_[i]->transform().Parent(); p != nullptr; p = p->Parent()) {
                auto it = place.find(p);
                if (it != place.end()) below_[it->second].push_back(i);
            }
        }
        // A new order: every body gets its look in the next write-back.
        pending_.assign(ordered_.size(), 1);
    }
    return ordered_;
}

void PhysicsSystem::Register(Rigidbody* body) {
    bodies_.Add(body);
    orderDirty_ = true;
}
// The order must be marked stale because ordered_ still points at the body. Its joints are
// released as they would otherwise keep using it.
void PhysicsSystem::Unregister(Rigidbody* body) {
    bodies_.Remove(body);
    orderDirty_ = true;
    ReleaseJoints(body);
}
void PhysicsSystem::Register(Collider* collider) {
    colliders_.Add(collider);
}
void PhysicsSystem::Unregister(Collider* collider) {
    colliders_.Remove(collider);
}
void PhysicsSystem::Register(Joint* joint) {
    joints_.Add(joint);
}
void PhysicsSystem::Unregister(Joint* joint) {
    joints_.Remove(joint);
}

void PhysicsSystem::Register(ConstantForce* force) {
    constantForces_.Add(force);
}
void PhysicsSystem::Unregister(ConstantForce* force) {
    constantForces_.Remove(force);
}

void PhysicsSystem::ReleaseJoints(Rigidbody* body) {
    joints_.ForEach([body](Joint* j) {
        // A joint can hold the body at either end. The comparison uses the bodies it was built
        // with, which is what its world record refers to.
        if (j->builtBody_ == body || j->builtConnected_ == body) j->Release();
    });
}

void PhysicsSystem::ReattachColliders(Transform& root) {
    for (Collider* c : root.gameObject().GetComponentsInChildren<Collider>(true)) {
        // Colliders without a world record have no attachment to renew.
        if (c->rec_) c->Attach();
    }
}

void PhysicsSystem::SyncTransforms() {
    const std::vector<Rigidbody*>& ordered = Ordered();
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        Rigidbody* rb = ordered[i];
        Transform& t = rb->transform();
        const std::uint32_t count = t.ChangeCount();
        // An equal count means that nobody has moved the transform since the last write. An
        // interpolated body still goes on, because its transform shows a blended pose that
        // WriteBack must replace.
        if (count == rb->writtenChangeCount_ && !rb->interpolated_) continue;
        // Nothing sees a dormant body move but a read, so its pose waits for one (a body the frame
        // interpolates is posed as before: interpolation compares its poses).
        if (!rb->interpolated_ && rb->interpolation == RigidbodyInterpolation::None &&
            world_.IsDormant(rb->rec_)) {
            // writtenChangeCount_ is left behind here; the pose source set in the constructor
            // brings it up to date when the pose is read.
            world_.DeferPose(rb->rec_);
            continue;
        }
        pending_[i] = 1;
        if (count == rb->writtenChangeCount_) continue;
        // The transform still stands where Animate put it. Pushing that in-between pose into the
        // world would set the body back, so it is only left pending for WriteBack.
        if (rb->interpolated_ && count == rb->interpolatedChangeCount_) continue;
        // Moved by the game (or by a moving parent): the body jumps there.
        world_.SetPose(rb->rec_, {t.Position(), t.Rotation()});
        // The count is read again after Position() and Rotation(), as reading the world pose can
        // settle the transform's cached state.
        rb->writtenChangeCount_ = t.ChangeCount();
        rb->interpolated_ = false;
    }
    // Colliders and joints come after the loop, when the bodies already have their new poses.
    colliders_.ForEach([](Collider* c) { c->SyncPose(); });
    joints_.ForEach([](Joint* j) { j->Sync(); });
}

// The order matters: forces must be in before the step that uses them, and transforms must be
// written before callbacks so that handlers see the new poses. Callbacks come last because they
// may change or destroy anything.
void PhysicsSystem::PhysicsStep(float fixedDeltaTime) {
    SyncTransforms();
    constantForces_.ForEach([](ConstantForce* f) { f->Apply(); });
    world_.Step(fixedDeltaTime);
    WriteBack();
    HandleBrokenJoints();
    DispatchEvents();
}

void PhysicsSystem::WriteBack() {
    const std::vector<Rigidbody*>& ordered = Ordered();
    // Only bodies whose pose changed in the world, whose transform moved, or that sit below a body written
    // here can need anything: for the others (sleeping props) both loops below would change nothing.
    for (BodyRec* rec : world_.PoseChangedBodies()) {
        auto* rb = static_cast<Rigidbody*>(static_cast<Component*>(world_.BodyUser(rec)));
        // The stored index is believed only if that place really holds this body, since a body
        // left out of the order may carry an old one.
        if (rb && rb->rec_ == rec && rb->orderIndex_ < ordered.size() && ordered[rb->orderIndex_] == rb)
            pending_[rb->orderIndex_] = 1;
    }
    world_.ClearPoseChangedBodies();
    follows_.assign(ordered.size(), false);
    // Ancestors have lower indices than the bodies below them, so a child marked pending by a
    // write in this loop is still ahead and gets its turn in the same pass.
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (!pending_[i]) continue;
        Rigidbody* rb = ordered[i];
        Transform& t = rb->transform();
        // A kinematic body the step did not move follows its transform, which a body above it may be
        // moving right now: the next step takes the transform's pose instead of this one. (A body the
        // step passed by is known not to have moved without comparing its poses.)
        if (world_.IsKinematic(rb->rec_) &&
            (world_.PreviousIsPose(rb->rec_) ||
             Same(world_.GetPose(rb->rec_), world_.GetPreviousPose(rb->rec_)))) {
            follows_[i] = true;
            continue;
        }
        const std::uint64_t version = world_.PoseVersion(rb->rec_);
        // True when the transform still holds what was last written. If a parent or the game moved
        // it, the pose is written again even when the body itself stayed still.
        const bool untouched = rb->writtenChangeCount_ == t.ChangeCount() && !rb->interpolated_;
        // Asleep through the step: the pose is the one compared last time.
        if (untouched && version == rb->writtenPoseVersion_) continue;
        rb->writtenPoseVersion_ = version;
        const Pose p = world_.GetPose(rb->rec_);
        // The version can advance without the pose changing, and skipping the write then spares
        // the children as well.
        if (untouched && Same(p, rb->writtenPose_)) continue;
        t.SetPositionAndRotation(p.position, p.rotation);
        rb->writtenPose_ = p;
        rb->interpolated_ = false;
        for (std::uint32_t child : below_[i])
            pending_[child] = 1;
    }
    // A second pass is needed because writing a parent also moves the transforms below it. Counts
    // taken during the first pass could be outdated by its end, and the next sync would take that
    // for a move by the game.
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (!pending_[i]) continue;
        pending_[i] = 0;
        // A following body keeps its old count, so a move by its parent is noticed by the next
        // SyncTransforms and goes into the world.
        if (follows_[i]) continue;
        Rigidbody* rb = ordered[i];
        rb->transform().Position();  // settles the cached world pose so later parent moves count again
        rb->writtenChangeCount_ = rb->transform().ChangeCount();
    }
}

void PhysicsSystem::Animate(float, float) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    const TimeState& time = engine->time();
    if (time.fixedDeltaTime <= 0.0f) return;
    // The share of a step that has passed since the last one. With time 1.03, fixedTime 1.02 and a
    // step of 0.02 it is 0.5, halfway between the two poses. The clamp keeps a late frame from
    // running past the newest pose.
    const float alpha =
        std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
    const std::vector<Rigidbody*>& ordered = Ordered();
    std::vector<Rigidbody*> moved;
    for (Rigidbody* rb : ordered) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = rb->transform();
        if (t.ChangeCount() != rb->writtenChangeCount_) continue;  // the game moved it since the step
        const Pose from = world_.GetPreviousPose(rb->rec_);
        const Pose to = world_.GetPose(rb->rec_);
        if (Same(from, to)) continue;
        t.SetPositionAndRotation(Vector3::LerpUnclamped(from.position, to.position, alpha),
                                 Quaternion::Slerp(from.rotation, to.rotation, alpha));
        moved.push_back(rb);
    }
    // Counts are taken after all writes, for the same reason as in WriteBack. They go into their
    // own field, so writtenChangeCount_ still describes the last real pose.
    for (Rigidbody* rb : moved) {
        rb->transform().Position();
        rb->interpolated_ = true;
        rb->interpolatedChangeCount_ = rb->transform().ChangeCount();
    }
    interpolating_ = !moved.empty();
}

void PhysicsSystem::EndFrame() {
    RestoreInterpolated();
}

void PhysicsSystem::RestoreInterpolated() {
    if (!interpolating_) return;
    // Cleared before the loop, so the work is done once per Animate that moved something.
    interpolating_ = false;
    std::vector<Rigidbody*> restored;
    for (Rigidbody* rb : Ordered()) {
        if (!rb->interpolated_) continue;
        rb->interpolated_ = false;
        Transform& t = rb->transform();
        if (t.ChangeCount() != rb->interpolatedChangeCount_) continue;  // moved by the game: keep its pose
        const Pose p = world_.GetPose(rb->rec_);
        t.SetPositionAndRotation(p.position, p.rotation);
        restored.push_back(rb);
    }
    // Once the real pose is back and its count recorded, the next SyncTransforms finds nothing to
    // push for these bodies.
    for (Rigidbody* rb : restored) {
        rb->transform().Position();
        rb->writtenChangeCount_ = rb->transform().ChangeCount();
    }
}

void PhysicsSystem::HandleBrokenJoints() {
    // Iterates over its own list, because releasing a joint changes the world while the loop runs.
    const std::vector<JointRec*> broken = world_.BrokenJoints();
    for (JointRec* rec : broken) {
        auto* joint = static_cast<Joint*>(static_cast<Component*>(world_.JointUser(rec)));
        if (!joint) continue;
        joint->Release();
        Destroy(static_cast<Component*>(joint));
    }
}

namespace {

// One direction of a pair event: what self is told about other. Ref is used so that a collider
// destroyed by an earlier handler reads as null. sideA says whether self is the event's first
// collider.
struct Delivery {
    Ref<Collider> self;
    Ref<Collider> other;
    const PairEvent* event;  // the world keeps its events until the next step
    bool sideA;
};

// Appends without clearing, so the collider's object and its body's object can share one list. An
// inactive object adds nothing.
void CollectReceivers(SceneObject& object, std::vector<Ref<Behaviour>>& out) {
    if (!object.activeInHierarchy()) return;
    for (Behaviour* b : object.GetComponents<Behaviour>())
        out.emplace_back(b);
}

}  // namespace

void PhysicsSystem::DispatchEvents() {
    // Every delivery is collected before the first callback runs, so handlers cannot disturb the
    // walk over the world's events. Each event gives two, with side a told first.
    std::vector<Delivery> deliveries;
    for (const PairEvent& e : world_.Events()) {
        auto* a = static_cast<Collider*>(static_cast<Component*>(world_.ColliderUser(e.a)));
        auto* b = static_cast<Collider*>(static_cast<Component*>(world_.ColliderUser(e.b)));
        if (!a || !b) continue;
        deliveries.push_back({a, b, &e, true});
        deliveries.push_back({b, a, &e, false});
    }
    std::vector<Ref<Behaviour>> receivers;
    for (Delivery& d : deliveries) {
        // A handler may have destroyed or switched off either side since the step.
        Collider* self = d.self.Get();
        Collider* other = d.other.Get();
        if (!self || !other || !self->rec_ || !other->rec_) continue;
        receivers.clear();
        CollectReceivers(self->gameObject(), receivers);
        Rigidbody* body = self->AttachedRigidbody();
        // A collider on a child object also reports to the object that carries the body. The
        // comparison stops a body on the same object from being told twice.
        if (body && &body->gameObject() != &self->gameObject())
            CollectReceivers(body->gameObject(), receivers);
        if (receivers.empty()) continue;
        const PairEvent& e = *d.event;
        if (e.trigger) {
            for (const Ref<Behaviour>& r : receivers) {
                Behaviour* behaviour = r.Get();
                // Looked up again for each receiver, as the previous handler may have destroyed
                // the other collider or this behaviour.
                if (!behaviour || !(other = d.other.Get())) continue;
                if (!behaviour->gameObject().activeInHierarchy()) continue;
                switch (e.phase) {
                    case ContactPhase::Enter:
                        behaviour->OnTriggerEnter(*other);
                        break;
                    case ContactPhase::Stay:
                        behaviour->OnTriggerStay(*other);
                        break;
                    case ContactPhase::Exit:
                        behaviour->OnTriggerExit(*other);
                        break;
                }
            }
            continue;
        }
        Collision collision;
        collision.collider = other;
        collision.rigidbody = other->AttachedRigidbody();
        collision.gameObject = &other->gameObject();
        collision.transform = collision.rigidbody ? &collision.rigidbody->transform() : &other->transform();
        // Event values are stored as side a sees them, and the sign turns them round for side b.
        // If a is at rest and b moves at 3 along an axis, a is told +3 and b is told -3.
        const float sign = d.sideA ? 1.0f : -1.0f;
        collision.relativeVelocity = (e.velocityB - e.velocityA) * sign;
        collision.impulse = e.impulseOnA * sign;
        collision.contacts.reserve(e.contacts.size());
        for (const WorldContact& c : e.contacts) {
            collision.contacts.push_back({c.point, c.normal * sign, c.separation, self, other});
        }
        for (const Ref<Behaviour>& r : receivers) {
            Behaviour* behaviour = r.Get();
            // The collision holds plain pointers to both colliders, so delivery stops as soon as
            // either is gone.
            if (!behaviour || !d.other.Get() || !d.self.Get()) continue;
            if (!behaviour->gameObject().activeInHierarchy()) continue;
            switch (e.phase) {
                case ContactPhase::Enter:
                    behaviour->OnCollisionEnter(collision);
                    break;
                case ContactPhase::Stay:
                    behaviour->OnCollisionStay(collision);
                    break;
                case ContactPhase::Exit:
                    behaviour->OnCollisionExit(collision);
                    break;
            }
        }
    }
}

}  // namespace engine
