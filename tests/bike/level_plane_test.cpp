// The bike in a straight level's vertical plane: whatever its yaw or roll at the start, or a knock that
// spins it, it rides along the level's heading and stays on the plane and on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Quaternion;
using engine::Vector3;

// A flat ground far wider than any drive here, its top at y 0: a box of triangles, as the levels build
// theirs.
void AddOpenGround() {
    std::vector<Vector3> corners;
    for (float x : {-1000.0f, 1000.0f})
        for (float y : {-1.0f, 0.0f})
            for (float z : {-1000.0f, 1000.0f})
                corners.emplace_back(x, y, z);
    engine::CreateObject("Ground").AddComponent<engine::MeshCollider>().SetTriangles(
        corners, {4, 6, 7, 4, 7, 5, 1, 3, 2, 1, 2, 0, 2, 3, 7, 2, 7, 6,
                  1, 0, 4, 1, 4, 5, 1, 5, 7, 1, 7, 3, 4, 0, 2, 4, 2, 6});
}

BikeLevelPlane StraightPlane(float heading, Vector3 point) {
    BikeLevelPlane plane;
    plane.kind = BikeLevelPlane::Kind::Straight;
    plane.forward = Quaternion::Euler(0, heading, 0) * Vector3::forward();
    plane.normal = Vector3::Cross(Vector3::up(), plane.forward);
    plane.point = point;
    return plane;
}

struct PlaneCase {
    std::string what;
    float heading;     // degrees, the level's start heading
    Quaternion spawn;  // the bike's rotation at the start
    Vector3 knock;     // rad/s of spin given once the run is on
};

void PrintTo(const PlaneCase& c, std::ostream* os) {
    *os << c.what;
}

class StraightLevel : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(StraightLevel, TheBikeRidesAlongTheHeadingInThePlane) {
    const PlaneCase& c = GetParam();
    BikeFixture f(false);
    AddOpenGround();
    f.run.plane = StraightPlane(c.heading, {0, 0.05f, 0});
    BikeController& bike = f.Spawn({0, 0.05f, 0}, c.spawn);
    f.Frames(5);
    f.HoldGas();
    f.Frames(1);
    if (c.knock.SqrMagnitude() > 0.0f) bike.Rigidbody()->SetAngularVelocity(c.knock);
    f.Frames(200);

    const Vector3 along = f.run.plane.forward;
    const Vector3 across = f.run.plane.normal;
    const Vector3 p = bike.Position();
    EXPECT_TRUE(bike.IsAlive());
    EXPECT_GT(Vector3::Dot(p, along), 30.0f) << "rides along the level's heading";
    EXPECT_NEAR(Vector3::Dot(p - f.run.plane.point, across), 0.0f, 0.05f) << "stays on the plane";
    EXPECT_LT(p.y, 1.5f) << "stays on the ground";
    EXPECT_TRUE(bike.IsAnyWheelOnGround());
    Vector3 flat = bike.Forward();
    flat.y = 0.0f;
    EXPECT_LT(Vector3::Angle(flat, along), 0.5f) << "no yaw";
    EXPECT_LT(std::fabs(Vector3::Dot(bike.transform().Right(), Vector3::up())), 0.01f) << "no roll";
    EXPECT_NEAR(bike.YRotation(), c.heading, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, StraightLevel,
    ::testing::Values(PlaneCase{"YawAtTheStart", 0, Quaternion::Euler(0, 2, 0), {}},
                      PlaneCase{"RollAtTheStart", 0, Quaternion::Euler(0, 0, 1), {}},
                      PlaneCase{"StartFacingPlusX", 90, Quaternion::Euler(0, 90, 0), {}},
                      PlaneCase{"TurnedHeadingWithYaw", 30, Quaternion::Euler(0, 32, 0), {}},
                      PlaneCase{"AKnockAboutUpAndForward", 0, Quaternion::identity(), {0.4f, 1.5f, 1.0f}}),
    [](const ::testing::TestParamInfo<PlaneCase>& p) { return p.param.what; });

}  // namespace
