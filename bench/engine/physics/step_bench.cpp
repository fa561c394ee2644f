// Cost of one physics step through our layer beside raw Bullet stepping the same bodies.
//   a) a bike body with two jointed wheels, each casting 46 rays per step (21 suspension, 25 probe)
//   b) the same with an 11-body ragdoll jointed to the bike
//   c) b plus 50 loose boxes, all on a 50,000-triangle ground mesh
// Each benchmark steps both worlds in the same loop and reports ours_us, raw_us and overhead
// (ours / raw - 1).
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using namespace engine;

// Builds one scene twice, from engine components in Ours and from plain Bullet objects in Raw, and
// steps the two in turn to find what the engine layer adds. Both constructors read the same
// Layout, so sizes, masses and positions cannot drift apart. Joint limits, springs, forces and ray
// lengths are written out in each of them, and a change on one side has to be repeated on the
// other or the comparison loses its meaning. RunSide lets both worlds settle, then times ray casts
// and steps separately and turns the sums into counters.
constexpr float kDt = 0.02f;
// Shared by the bike, its wheels and the limbs. The layer is set not to collide with itself and is
// masked out of the wheel rays.
constexpr int kBikeLayer = 8;

struct Part {
    Vector3 position;
    // Bullet's box shape takes half extents as they are, while Ours doubles them for SetSize.
    Vector3 halfExtents;  // box
    float mass;
};

// The scene both worlds build.
struct Layout {
    Vector3 bike{0, 1.0f, 0};
    Vector3 bikeHalf{0.2f, 0.25f, 0.8f};
    float bikeMass = 200.0f;
    // Relative to the bike's centre. The wheels start at y = 1.0 - 0.45 = 0.55 with radius 0.35,
    // so they hang 0.2 above the ground and drop during the settling steps.
    Vector3 wheelOffsets[2] = {{0, -0.45f, 0.8f}, {0, -0.45f, -0.8f}};
    float wheelRadius = 0.35f;
    float wheelMass = 15.0f;
    std::vector<Part> ragdoll;
    std::vector<Part> props;
    bool mesh = false;
};

Layout MakeLayout(bool ragdoll, bool props) {
    Layout l;
    if (ragdoll) {
        const Vector3 seat = l.bike + Vector3{0, 0.55f, -0.2f};
        // The order matters to both constructors: entry 0 is jointed to the bike, entries 1 and 2
        // to the entry before them, and the rest to the bike again.
        const Part parts[11] = {
            {seat, {0.15f, 0.1f, 0.1f}, 10},                         // pelvis
            {seat + Vector3{0, 0.3f, 0}, {0.15f, 0.15f, 0.1f}, 10},  // chest
            {seat + Vector3{0, 0.6f, 0}, {0.1f, 0.1f, 0.1f}, 4},     // head
            {seat + Vector3{-0.25f, 0.35f, 0.15f}, {0.05f, 0.05f, 0.15f}, 2},
            {seat + Vector3{-0.25f, 0.3f, 0.45f}, {0.05f, 0.05f, 0.15f}, 2},
            {seat + Vector3{0.25f, 0.35f, 0.15f}, {0.05f, 0.05f, 0.15f}, 2},
            {seat + Vector3{0.25f, 0.3f, 0.45f}, {0.05f, 0.05f, 0.15f}, 2},
            {seat + Vector3{-0.12f, -0.05f, 0.25f}, {0.07f, 0.07f, 0.2f}, 6},
            {seat + Vector3{-0.12f, -0.35f, 0.45f}, {0.06f, 0.2f, 0.06f}, 4},
            {seat + Vector3{0.12f, -0.05f, 0.25f}, {0.07f, 0.07f, 0.2f}, 6},
            {seat + Vector3{0.12f, -0.35f, 0.45f}, {0.06f, 0.2f, 0.06f}, 4},
        };
        l.ragdoll.assign(std::begin(parts), std::end(parts));
    }
    if (props) {
        l.mesh = true;
        for (int i = 0; i < 50; ++i) {
            // Ten boxes to a row and five rows, 1.1 apart. Box 23 gets x = 7.3 and z = -0.8. The
            // lowest x is 4, clear of the bike at x = 0, and the undersides start at 0.05, above
            // the 0.02 waves of the ground.
            const float x = 4.0f + static_cast<float>(i % 10) * 1.1f;
            const float z = -3.0f + static_cast<float>(i / 10) * 1.1f;
            l.props.push_back({{x, 0.3f, z}, {0.25f, 0.25f, 0.25f}, 5});
        }
    }
    return l;
}

// 160 x 160 vertices: 50,562 triangles over 200 m, gently waved.
MeshData GroundMesh() {
    MeshData m;
    const int n = 160;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Dividing by n - 1 puts the first vertex at -100 and the last at exactly 100, with
            // about 1.26 between neighbours.
            const float x = -100.0f + 200.0f * static_cast<float>(i) / (n - 1);
            const float z = -100.0f + 200.0f * static_cast<float>(j) / (n - 1);
            m.vertices.push_back({x, 0.02f * std::sin(x * 0.3f) * std::cos(z * 0.3f), z});
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const int a = i * n + j;
            // Vertex (i, j) has index i * n + j. The first cell gives the triangles 0, 1, 160 and
            // 1, 161, 160. Both wind the same way, with (second - first) x (third - first)
            // pointing up.
            m.indices.insert(m.indices.end(), {a, a + 1, a + n, a + 1, a + n + 1, a + n});
        }
    }
    return m;
}

// Directions of one wheel's rays: 21 fanned +-15 degrees below it, 25 around the tyre.
std::vector<Vector3> WheelRayDirections() {
    std::vector<Vector3> dirs;
    for (int i = 0; i <= 20; ++i) {
        // Steps of 1.5 degrees: i = 0 gives -15, i = 10 straight down and i = 20 gives +15.
        // Turning about the x axis keeps the rays in the plane the bike drives in.
        dirs.push_back(Quaternion::AngleAxis(i / 20.0f * 30.0f - 15.0f, Vector3::right()) * Vector3::down());
    }
    for (int k = 0; k < 25; ++k) {
        // Steps of 15 degrees, from straight down round to straight down again.
        dirs.push_back(Quaternion::AngleAxis(k / 24.0f * 360.0f, Vector3::right()) * Vector3::down());
    }
    return dirs;
}

// --- our layer: components in a headless engine, stepped through the physics subsystem ---

struct Ours {
    Engine engine;
    PhysicsSystem* physics = nullptr;
    Rigidbody* bike = nullptr;
    Rigidbody* wheels[2] = {};
    std::vector<Vector3> rays = WheelRayDirections();
    float wheelRadius = 0;

    explicit Ours(const Layout& l) {
        physics = PhysicsSystem::Get(engine);
        SceneObject& ground = CreateObject("Ground");
        if (l.mesh) {
            ground.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<MeshData>(GroundMesh()));
        } else {
            // The box is 1 thick, so centring it at -0.5 puts its top at y = 0, where Raw has its
            // own.
            ground.transform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});
        }
        SceneObject& b = CreateObject("Bike");
        b.SetLayer(kBikeLayer);
        b.transform().SetPosition(l.bike);
        b.AddComponent<BoxCollider>().SetSize(l.bikeHalf * 2.0f);
        bike = &b.AddComponent<Rigidbody>();
        bike->SetMass(l.bikeMass);
        // Upright in its vertical plane, as the game's bike keeps itself.
        bike->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                             RigidbodyConstraints::FreezeRotationZ);
        Physics::IgnoreLayerCollision(kBikeLayer,
                                      kBikeLayer);  // the rider's parts do not collide with the bike
        wheelRadius = l.wheelRadius;
        for (int i = 0; i < 2; ++i) {
            SceneObject& w = CreateObject("Wheel");
            w.SetLayer(kBikeLayer);
            w.transform().SetPosition(l.bike + l.wheelOffsets[i]);
            w.AddComponent<SphereCollider>().SetRadius(l.wheelRadius);
            wheels[i] = &w.AddComponent<Rigidbody>();
            wheels[i]->SetMass(l.wheelMass);
            wheels[i]->SetMaxAngularVelocity(1000.0f);  // Bullet has no cap
            ConfigurableJoint& j = w.AddComponent<ConfigurableJoint>();
            j.connectedBody = bike;
            // The wheel can travel 0.15 up or down against the spring and is held along x and z.
            // Of the rotations y and z are locked, which leaves the roll about x.
            j.xMotion = j.zMotion = ConfigurableJointMotion::Locked;
            j.yMotion = ConfigurableJointMotion::Limited;
            j.linearLimit.limit = 0.15f;
            j.yDrive.positionSpring = 20000.0f;
            j.yDrive.positionDamper = 500.0f;
            j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
        }
        Rigidbody* previous = bike;
        for (std::size_t i = 0; i < l.ragdoll.size(); ++i) {
            const Part& p = l.ragdoll[i];
            SceneObject& o = CreateObject("Limb");
            o.SetLayer(kBikeLayer);
            o.transform().SetPosition(p.position);
            o.AddComponent<BoxCollider>().SetSize(p.halfExtents * 2.0f);
            Rigidbody& rb = o.AddComponent<Rigidbody>();
            rb.SetMass(p.mass);
            ConfigurableJoint& j = o.AddComponent<ConfigurableJoint>();
            // Pelvis to bike, chest to pelvis, head to chest; arms and legs go to the bike. The
            // previous body is updated for every limb but used just for entries 1 and 2.
            j.connectedBody = i == 0 ? bike : (i <= 2 ? previous : bike);
            j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
            j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Limited;
            // Limits here are in degrees. Raw gives the same ones in radians, 30 as 0.52 and 20 as
            // 0.35.
            j.lowAngularXLimit.limit = -30;
            j.highAngularXLimit.limit = 30;
            j.angularYLimit.limit = 20;
            j.angularZLimit.limit = 20;
            previous = &rb;
        }
        for (const Part& p : l.props) {
            SceneObject& o = CreateObject("Prop");
            o.transform().SetPosition(p.position);
            o.AddComponent<BoxCollider>().SetSize(p.halfExtents * 2.0f);
            o.AddComponent<Rigidbody>().SetMass(p.mass);
        }
    }

    int CastRays() {
        int hits = 0;
        RaycastHit hit;
        // Every layer bit is set except the bike's. The rays start at a wheel's centre, inside its
        // own collider, and are meant to find the ground or the props.
        const std::uint32_t mask = ~(1u << kBikeLayer);
        for (Rigidbody* w : wheels) {
            const Vector3 from = w->Position();
            for (const Vector3& d : rays) {
                // A hit adds 1. The length is measured from the wheel's centre, 0.35 + 0.5 = 0.85,
                // so it reaches 0.5 beyond the tyre.
                hits +=
                    Physics::Raycast(from, d, hit, wheelRadius + 0.5f, mask, QueryTriggerInteraction::Ignore);
            }
        }
        return hits;
    }
    void Step() {
        // Applied anew in each step, with the same size and direction as in Raw, so that both
        // bikes are pushed alike.
        bike->AddForce({0, 0, 400.0f});
        // The physics subsystem is stepped directly, which keeps the rest of an engine frame out
        // of the comparison.
        physics->PhysicsStep(kDt);
    }
};

// --- raw Bullet: the same bodies, shapes, joints and rays ---

struct Raw {
    // The world keeps pointers to the four objects declared before it, so they have to be
    // constructed first and destroyed after it. Keep this order.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Bullet's vertex array points into these index and vertex buffers without copying them, so
    // they are members and must not be resized once the mesh shape exists.
    MeshData mesh;
    std::vector<float> meshVertices;
    btRigidBody* bike = nullptr;
    btRigidBody* wheels[2] = {};
    std::vector<Vector3> rays = WheelRayDirections();
    float wheelRadius = 0;
    // A single bit above the filter bits that Bullet defines itself, so it can be added to or
    // removed from a mask without touching those.
    static constexpr int kBikeGroup = 64;

    btRigidBody* Add(btCollisionShape* shape, Vector3 position, float mass, int group) {
        btVector3 inertia(0, 0, 0);
        // Zero mass means a static body in Bullet, and its inertia stays zero. The triangle mesh
        // shape must not be asked for an inertia, as it does not support moving bodies.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // No motion state is passed, so the body takes its starting place from this transform.
        info.m_startWorldTransform.setOrigin(btVector3(position.x, position.y, position.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0.0f, 0.05f);
        body->setSleepingThresholds(0.1f, 0.1f);
        body->setFriction(0.7746f);  // Bullet multiplies the two: 0.6 as ours averages
        const int mask =
            group == kBikeGroup ? btBroadphaseProxy::AllFilter & ~kBikeGroup : btBroadphaseProxy::AllFilter;
        // Two bodies collide when each one's group is in the other's mask. Taking the bike group
        // out of its own mask therefore keeps bike, wheels and limbs from colliding with one
        // another while they still meet the ground.
        world.addRigidBody(body.get(), group, mask);
        bodies.push_back(std::move(body));
        // The pointer stays valid when the vector grows, since growth moves the owning pointers
        // and not the bodies.
        return bodies.back().get();
    }

    btGeneric6DofSpring2Constraint* Joint(btRigidBody& a, btRigidBody& b) {
        const btVector3 mid =
            b.getCenterOfMassPosition();  // at the jointed body, as our anchor at its origin
        // Turns the world-space anchor into each body's own frame. For the rear wheel the frame in
        // the bike has its origin at (0, -0.45, -0.8), and the one in the wheel at zero.
        btTransform fa =
            a.getCenterOfMassTransform().inverse() * btTransform(btQuaternion::getIdentity(), mid);
        btTransform fb =
            b.getCenterOfMassTransform().inverse() * btTransform(btQuaternion::getIdentity(), mid);
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_XYZ);
        auto* raw = c.get();
        // The flag turns off collisions between the two linked bodies.
        world.addConstraint(raw, true);
        joints.push_back(std::move(c));
        return raw;
    }

    explicit Raw(const Layout& l) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = 6;
        info.m_restitutionVelocityThreshold = 2.0f;
        // With 1, Bullet solves each island by itself instead of collecting small ones into a
        // larger batch.
        info.m_minimumSolverBatchSize = 1;
        if (l.mesh) {
            mesh = GroundMesh();
            for (const Vector3& v : mesh.vertices)
                meshVertices.insert(meshVertices.end(), {v.x, v.y, v.z});
            meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), 3 * sizeof(int),
                static_cast<int>(mesh.vertices.size()), meshVertices.data(), 3 * sizeof(float));
            shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true));
            Add(shapes.back().get(), {}, 0, btBroadphaseProxy::StaticFilter);
        } else {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
            Add(shapes.back().get(), {0, -0.5f, 0}, 0, btBroadphaseProxy::StaticFilter);
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(l.bikeHalf.x, l.bikeHalf.y, l.bikeHalf.z)));
        bike = Add(shapes.back().get(), l.bike, l.bikeMass, kBikeGroup);
        // A factor of 0 removes motion along that axis. These two lines match the frozen x
        // position and y and z rotations in Ours.
        bike->setLinearFactor(btVector3(0, 1, 1));
        bike->setAngularFactor(btVector3(1, 0, 0));
        wheelRadius = l.wheelRadius;
        for (int i = 0; i < 2; ++i) {
            shapes.push_back(std::make_unique<btSphereShape>(l.wheelRadius));
            wheels[i] = Add(shapes.back().get(), l.bike + l.wheelOffsets[i], l.wheelMass, kBikeGroup);
            btGeneric6DofSpring2Constraint* c = Joint(*bike, *wheels[i]);
            c->setLinearLowerLimit(btVector3(0, -0.15f, 0));
            c->setLinearUpperLimit(btVector3(0, 0.15f, 0));
            // A lower limit above the upper one leaves an axis free in Bullet, so the wheel rolls
            // about x, while equal limits lock y and z.
            c->setAngularLowerLimit(btVector3(1, 0, 0));
            c->setAngularUpperLimit(btVector3(-1, 0, 0));
            c->enableSpring(1, true);
            // Axis 1 is linear y. Half of the bike's 200 kg, about 981 N, presses this spring in
            // by about 0.05, well inside the 0.15 limit; the ragdoll's 52 kg more make it about
            // 0.06.
            c->setStiffness(1, 20000.0f);
            c->setDamping(1, 500.0f);
            c->setEquilibriumPoint(1, 0);
            // The wheels are kept from going to sleep here, and the bike is woken in Step.
            wheels[i]->setActivationState(DISABLE_DEACTIVATION);
        }
        btRigidBody* previous = bike;
        for (std::size_t i = 0; i < l.ragdoll.size(); ++i) {
            const Part& p = l.ragdoll[i];
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(p.halfExtents.x, p.halfExtents.y, p.halfExtents.z)));
            btRigidBody* rb = Add(shapes.back().get(), p.position, p.mass, kBikeGroup);
            btRigidBody* to = i == 0 ? bike : (i <= 2 ? previous : bike);
            btGeneric6DofSpring2Constraint* c = Joint(*to, *rb);
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setAngularLowerLimit(btVector3(-0.52f, -0.35f, -0.35f));
            c->setAngularUpperLimit(btVector3(0.52f, 0.35f, 0.35f));
            previous = rb;
        }
        for (const Part& p : l.props) {
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(p.halfExtents.x, p.halfExtents.y, p.halfExtents.z)));
            Add(shapes.back().get(), p.position, p.mass, btBroadphaseProxy::DefaultFilter);
        }
    }

    ~Raw() {
        // Joints go first because they refer to the bodies. Both must leave the world here: the
        // vectors that own them are declared after it and so are destroyed before it, which would
        // leave it with dangling pointers.
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }

    int CastRays() {
        int hits = 0;
        for (btRigidBody* w : wheels) {
            const btVector3 from = w->getCenterOfMassPosition();
            for (const Vector3& d : rays) {
                // Bullet takes an end point instead of a direction and a length. The reach is the
                // same 0.85 as in Ours.
                const btVector3 to = from + btVector3(d.x, d.y, d.z) * (wheelRadius + 0.5f);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                cb.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
                cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kBikeGroup;
                world.rayTest(from, to, cb);
                hits += cb.hasHit();
            }
        }
        return hits;
    }
    void Step() {
        // A sleeping body would not respond to the force, so it is woken first.
        bike->activate(true);
        bike->applyCentralForce(btVector3(0, 0, 400.0f));
        // With 0 as the substep limit Bullet makes exactly one step of the given length, with no
        // splitting or interpolation, matching the single PhysicsStep in Ours.
        world.stepSimulation(kDt, 0, kDt);
    }
};

void RunSide(benchmark::State& state, bool ragdoll, bool props) {
    const Layout layout = MakeLayout(ragdoll, props);
    Ours ours(layout);
    Raw raw(layout);
    // 50 steps of 0.02 s are one simulated second, in which the wheels land and the springs come
    // to rest.
    for (int i = 0; i < 50; ++i) {  // settle both before measuring
        ours.CastRays();
        ours.Step();
        raw.CastRays();
        raw.Step();
    }
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    double oursRays = 0, oursStep = 0, rawRays = 0, rawStep = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        // Each time stamp ends one part and starts the next. The benchmark's own time covers both
        // worlds together, so the comparison has to be read from the counters.
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ours.CastRays());
        const auto t1 = Clock::now();
        ours.Step();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(raw.CastRays());
        const auto t3 = Clock::now();
        raw.Step();
        const auto t4 = Clock::now();
        oursRays += seconds(t0, t1);
        oursStep += seconds(t1, t2);
        rawRays += seconds(t2, t3);
        rawStep += seconds(t3, t4);
        ++steps;
    }
    // Turns summed seconds into mean microseconds per step: 0.003 s over 100 steps gives 30.
    const double us = 1e6 / static_cast<double>(steps);
    state.counters["ours_us"] = (oursRays + oursStep) * us;
    state.counters["raw_us"] = (rawRays + rawStep) * us;
    state.counters["ours_rays_us"] = oursRays * us;
    state.counters["raw_rays_us"] = rawRays * us;
    // 30 us against 24 us gives 0.25, a quarter more than raw Bullet. The test avoids dividing by
    // zero.
    state.counters["overhead"] =
        rawRays + rawStep > 0 ? (oursRays + oursStep) / (rawRays + rawStep) - 1.0 : 0.0;
}

void BM_StepBike(benchmark::State& state) {
    RunSide(state, false, false);
}
void BM_StepBikeRagdoll(benchmark::State& state) {
    RunSide(state, true, false);
}
void BM_StepBikeRagdollProps(benchmark::State& state) {
    // The props flag also selects the mesh ground, so this case differs from the one before in the
    // ground as well as in the boxes.
    RunSide(state, true, true);
}

BENCHMARK(BM_StepBike)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBikeRagdoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBikeRagdollProps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
