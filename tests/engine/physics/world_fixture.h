/*
 * Sets up a world and fills it with static boxes or bodies for the physics tests. A body is made
 * first and shapes are then attached at its current pose, while static boxes get a null body. User
 * pointers lead to the fixture's own strings, so it must stay in place while the world uses them.
 */
#pragma once

#include <string>

#include "engine/physics/physics_world.h"

namespace engine::testing {

// A physics world with helpers to place boxes and spheres; objects are named by their user string.
class WorldFixture {
public:
    WorldFixture() {
        world.SetNameResolver([](void* user) { return *static_cast<std::string*>(user); });
    }

    ColliderRec* StaticBox(Vector3 center, Vector3 size, ColliderSettings settings = {}) {
        ShapeSpec shape;
        shape.size = size;
        return world.CreateCollider(shape, settings, {center, Quaternion::identity()}, nullptr, &groundName);
    }
    // Centre at -0.5 and height 1 put the top face at y = 0, so a unit box rests at y = 0.5.
    ColliderRec* Ground(ColliderSettings settings = {}) {
        return StaticBox({0, -0.5f, 0}, {200, 1, 200}, settings);
    }
    BodyRec* Body(Vector3 position, float mass = 1.0f) {
        BodyRec* b = world.CreateBody({position, Quaternion::identity()}, &bodyName);
        world.SetMass(b, mass);
        return b;
    }
    ColliderRec* AddBox(BodyRec* body, Vector3 size, ColliderSettings settings = {}, Vector3 offset = {}) {
        ShapeSpec shape;
        shape.size = size;
        // The offset is added along world axes, not turned with the body; the two agree while the
        // body is unrotated.
        const Pose at{world.GetPose(body).position + offset, world.GetPose(body).rotation};
        return world.CreateCollider(shape, settings, at, body, &bodyName);
    }
    ColliderRec* AddSphere(BodyRec* body, float radius, ColliderSettings settings = {}) {
        ShapeSpec shape;
        shape.kind = ShapeKind::Sphere;
        shape.radius = radius;
        return world.CreateCollider(shape, settings, world.GetPose(body), body, &bodyName);
    }
    BodyRec* BoxBody(Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1.0f,
                     ColliderSettings settings = {}) {
        BodyRec* b = Body(position, mass);
        AddBox(b, size, settings);
        return b;
    }
    void Steps(int steps, float dt = 0.02f) {
        for (int i = 0; i < steps; ++i)
            world.Step(dt);
    }

    PhysicsWorld world;
    std::string groundName = "Ground";
    std::string bodyName = "Crate";
};

}  // namespace engine::testing
