// CPU time of a frame of level objects, one physics step long: 50 floating props on sprung joints, 10
// moving physics platforms, 3 guns firing and the 20 pieces of 4 broken fences, all through the level
// objects' components and our physics layer; beside raw Bullet stepping the same bodies (the props on
// 6-DOF springs, the platforms and bullets moved each step, the pieces loose). Reports objects_us,
// raw_us and their ratio.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/transform.h"
#include "level/objects/hazards/bullet.h"
#include "level/objects/hazards/gun.h"
#include "level/objects/platforms/moving_platform.h"
#include "level/objects/props/free_object.h"
#include "level/objects/props/physics_object.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

// Builds one scene in two worlds and times a step of each. The constants and placement functions
// below feed both: Objects makes engine objects from them, Raw makes Bullet bodies, so a changed
// count or position reaches the two alike. Sizes, masses and joint settings are written separately
// in each world and have to be matched by hand. BM_LevelObjectsFrame builds both, runs them for
// 100 untimed frames, then steps them in turn and sums the time of each separately.
constexpr float kDt = 0.02f;
constexpr int kProps = 50;
constexpr int kPlatforms = 10;
constexpr int kGuns = 3;
constexpr int kFences = 4;
constexpr int kPiecesPerFence = 5;
constexpr float kBulletsPerSecond = 10.0f;
constexpr float kBulletSpeed = 60.0f;
constexpr int kBulletsPerGun = 30;

// Rows of ten, 2 m apart both ways: prop 23 has column 3 and row 2, so it sits at x = -14, z = 14.
// The props are 1.5 m wide, which leaves 0.5 m between neighbours.
Vector3 PropAt(int i) {
    return {-20.0f + 2.0f * static_cast<float>(i % 10), 2.0f, 10.0f + 2.0f * static_cast<float>(i / 10)};
}
Vector3 PlatformAt(int i) {
    return {-20.0f + 5.0f * static_cast<float>(i), 1.0f, 30.0f};
}
// The pieces are 2 m tall and centred at y = 1, so they stand exactly on the ground, whose top is
// at y = 0.
Vector3 PieceAt(int fence, int piece) {
    return {-15.0f + 10.0f * static_cast<float>(fence) + 1.2f * static_cast<float>(piece), 1.0f, 45.0f};
}
Vector3 GunAt(int i) {
    return {-10.0f + 10.0f * static_cast<float>(i), 3.0f, 0.0f};
}
float PlatformHeight(int i, float t) {  // the platforms' travel, both worlds
    // A triangle wave: s runs from 0 to 2 and its second half is mirrored, so the height goes from
    // 1 to 3 and back in 6 s. For platform 5 at t = 3, s = 1.5 is mirrored to 0.5 and the height
    // is 2. The 3 s leg and the 2 m rise match TimePeriod and the Top offset in Objects.
    const float s = std::fmod(t / 3.0f + 0.1f * static_cast<float>(i), 2.0f);
    return 1.0f + 2.0f * (s <= 1.0f ? s : 2.0f - s);
}

// Takes full edge lengths, while Raw's btBoxShape members take half of them: the 400 x 1 x 400
// ground here is (200, 0.5, 200) there.
engine::SceneObject& Box(const char* name, Vector3 at, Vector3 size) {
    engine::SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
}

// --- the level objects in a headless engine ---

struct Objects {
    std::unique_ptr<engine::Engine> engine;

    Objects() {
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        // If the project file can't be loaded, the engine runs on the settings EngineConfig starts
        // with.
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        // Called for its effect, before any collider exists; the result isn't needed.
        engine::PhysicsSystem::Get(*engine);
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        for (int i = 0; i < kProps; ++i) {
            engine::SceneObject& o = Box("Prop", PropAt(i), {1.5f, 0.4f, 1.5f});
            // Kept inactive while the components go on, so that PhysicsObject wakes with its body,
            // joint and type already in place.
            o.SetActive(false);
            o.AddComponent<engine::Rigidbody>();
            o.AddComponent<engine::ConfigurableJoint>();
            PhysicsObject& prop = o.AddComponent<PhysicsObject>();
            prop.Type = PhysicsObjectType::Floating;
            prop.SetValues();
            o.SetActive(true);
        }
        for (int i = 0; i < kPlatforms; ++i) {
            engine::SceneObject& root = engine::CreateObject("Platform");
            engine::SceneObject& deck = Box("Deck", PlatformAt(i), {4, 0.5f, 4});
            deck.transform().SetParent(&root.transform(), true);
            engine::SceneObject& top = engine::CreateObject("Top");
            top.transform().SetParent(&root.transform(), false);
            // Set after parenting and in world space, 2 m above the deck, which makes the end of
            // the travel y = 3.
            top.transform().SetPosition(PlatformAt(i) + Vector3{0, 2, 0});
            MovingPlatform& p = root.AddComponent<MovingPlatform>();
            p.StartTransform.Reset(&deck.transform());
            p.EndTransform.Reset(&top.transform());
            p.TimePeriod = 3.0f;
            p.IsLooping = true;
            p.StartImmediately = true;
            p.ShouldUsePhysics = true;
            p.Easing = p.EasingBackward = engine::EaseType::Linear;
            p.Offset01 = 0.0f;
        }
        for (int i = 0; i < kGuns; ++i) {
            engine::SceneObject& o = engine::CreateObject("Gun");
            // Inactive until every field is set, for the same reason as the props.
            o.SetActive(false);
            o.transform().SetPosition(GunAt(i));
            Gun& gun = o.AddComponent<Gun>();
            gun.BarrelTransform.Reset(&o.transform());
            gun.BulletPrefab = "templates/objects/bullet.json";
            gun.AudioClips = {engine::AudioClip::Create("shot", 441, 1, 44100)};
            gun.BulletsPerSecond = kBulletsPerSecond;
            gun.SpeedMS = kBulletSpeed;
            gun.MaxSpreadAngle = 0.0f;
            gun.MaxBullets = kBulletsPerGun;
            o.SetActive(true);
        }
        for (int f = 0; f < kFences; ++f) {
            // The unbroken fence is centred on its middle piece; its 6 m width covers the five
            // pieces, which span 5.8 m.
            engine::SceneObject& root = Box("Fence", PieceAt(f, 2), {6, 2, 0.3f});
            FreeObject& fence = root.AddComponent<FreeObject>();
            fence.objectsToFree.emplace();
            fence.addBoxcollider = false;
            fence.timeToDestroy = 1e9f;
            for (int k = 0; k < kPiecesPerFence; ++k)
                fence.objectsToFree->emplace_back(&Box("Piece", PieceAt(f, k), {1, 2, 0.2f}));
        }
        // One frame runs with the fences whole; they are then broken by a direct call, so nothing
        // has to hit them.
        Frame();
        for (FreeObject* fence : engine::FindObjectsOfType<FreeObject>())
            fence->DoTheCollisionStuff();
    }
    void Frame() { engine->Frame(kDt); }
};

// --- raw Bullet: the same bodies ---

struct Raw {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so they must be declared before it: they are then
    // built first and destroyed last.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground{btVector3(200, 0.5f, 200)};
    btBoxShape prop{btVector3(0.75f, 0.2f, 0.75f)};
    btBoxShape deck{btVector3(2, 0.25f, 2)};
    btBoxShape piece{btVector3(0.5f, 1, 0.1f)};
    btSphereShape slug{0.25f};
    // These vectors own what the world only points to. Being declared after the world, they are
    // destroyed before it, hence the removals in ~Raw.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> bullets;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // Borrowed from bodies, which owns them.
    std::vector<btRigidBody*> platforms;
    // Seconds since launch, index for index with bullets; negative means not launched yet.
    std::vector<float> bulletAge;
    float time = 0.0f;

    // Mass 0 leaves the inertia at zero, which Bullet treats as a static body. The shape is
    // borrowed and shared between bodies. The returned pointer stays valid as the vector grows,
    // because the vector holds pointers and not the bodies themselves.
    btRigidBody* Add(btCollisionShape* shape, Vector3 at, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    Raw() {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(&ground, {0, -0.5f, 0}, 0);
        for (int i = 0; i < kProps; ++i) {
            btRigidBody* b = Add(&prop, PropAt(i), 50);
            // With a single body given, the joint ties it to the world at its current pose, so the
            // prop must already be in place.
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*b, btTransform::getIdentity());
            // Equal lower and upper limits lock an axis: the prop can only move 0.5 m up or down
            // and tilt about x by 0.087 rad, around 5 degrees.
            c->setLinearLowerLimit(btVector3(0, -0.5f, 0));
            c->setLinearUpperLimit(btVector3(0, 0.5f, 0));
            c->setAngularLowerLimit(btVector3(-0.087f, 0, 0));
            c->setAngularUpperLimit(btVector3(0.087f, 0, 0));
            // Axes 0 to 2 are linear and 3 to 5 angular, so 1 is height and 3 is tilt about x. At
            // 5000 N/m the 50 kg prop sags about 0.1 m (490.5 / 5000), well inside its limit.
            c->enableSpring(1, true);
            c->setStiffness(1, 5000.0f);
            c->setDamping(1, 500.0f);
            c->enableSpring(3, true);
            c->setStiffness(3, 300000.0f);
            c->setDamping(3, 30000.0f);
            // Without this, props at rest would fall asleep and drop out of the work being
            // measured.
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
        for (int i = 0; i < kPlatforms; ++i) {
            btRigidBody* b = Add(&deck, PlatformAt(i), 0);
            // Kinematic bodies are moved by writing their transform, and Bullet derives from the
            // change the velocity that contacts see.
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
            platforms.push_back(b);
        }
        for (int f = 0; f < kFences; ++f) {
            for (int k = 0; k < kPiecesPerFence; ++k)
                Add(&piece, PieceAt(f, k), 1);
        }
        for (int g = 0; g < kGuns; ++g) {
            for (int k = 0; k < kBulletsPerGun; ++k) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(&slug);
                // Overlaps are still detected, but push nothing.
                o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Parked far below the ground until the first launch.
                o->getWorldTransform().setOrigin(btVector3(0, -100, 0));
                world.addCollisionObject(o.get());
                bullets.push_back(std::move(o));
                bulletAge.push_back(-1.0f);
            }
        }
    }
    ~Raw() {
        // Joints go first, since they refer to the bodies.
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& o : bullets)
            world.removeCollisionObject(o.get());
    }
    void Frame() {
        time += kDt;
        for (int i = 0; i < kPlatforms; ++i) {
            btTransform t = platforms[i]->getWorldTransform();
            const Vector3 at = PlatformAt(i);
            t.setOrigin(btVector3(at.x, PlatformHeight(i, time), at.z));
            platforms[i]->setWorldTransform(t);
        }
        // Each gun's bullets are launched in turn and fly on, as the guns' own do.
        const int shot = static_cast<int>(time * kBulletsPerSecond);
        for (std::size_t b = 0; b < bullets.size(); ++b) {
            // Undoes the constructor's fill order, gun by gun: bullet 65 is slot 5 of gun 2.
            const int gun = static_cast<int>(b) / kBulletsPerGun;
            const int slot = static_cast<int>(b) % kBulletsPerGun;
            // Only the slot is compared, so all the guns fire together, and a slot comes round
            // again after 30 shots, or 3 s. A shot number lasts about five steps and resets the
            // age on each, so the bullet stays at the muzzle until the next slot's turn.
            if (shot % kBulletsPerGun == slot) bulletAge[b] = 0.0f;
            if (bulletAge[b] < 0.0f) continue;
            bulletAge[b] += kDt;
            const Vector3 from = GunAt(gun);
            const float t = bulletAge[b];
            // Closed-form flight, with 4.9 as half of gravity: at t = 0.5 the bullet is 30 m along
            // z and about 1.2 m below the muzzle.
            bullets[b]->getWorldTransform().setOrigin(
                btVector3(from.x, from.y - 4.9f * t * t, from.z + kBulletSpeed * t));
            world.updateSingleAabb(bullets[b].get());
        }
        // Zero substeps makes Bullet take exactly one step of kDt, with no time carried over
        // between frames.
        world.stepSimulation(kDt, 0, kDt);
    }
};

// The framework may call this several times while it settles on an iteration count, and each call
// builds and warms up both worlds afresh.
void BM_LevelObjectsFrame(benchmark::State& state) {
    Objects objects;
    Raw raw;
    for (int i = 0; i < 100; ++i) {  // the guns' pools fill, the pieces come to rest
        objects.Frame();
        raw.Frame();
    }
    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Stepping the two worlds back to back in each iteration exposes them to the same machine
        // conditions. The framework's own time covers both, so only the counters tell them apart.
        const auto t0 = Clock::now();
        objects.Frame();
        const auto t1 = Clock::now();
        raw.Frame();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // Turns total seconds into microseconds per frame: 0.5 s over 1000 frames gives 500. The floor
    // of 1 avoids dividing by zero.
    const double us = 1e6 / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["objects_us"] = oursSeconds * us;
    state.counters["raw_us"] = rawSeconds * us;
    state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
}

BENCHMARK(BM_LevelObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
