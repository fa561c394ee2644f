/*
 * Checks how a virtual camera places and turns itself, and what the brain then shows. The body
 * stage follows a target with an offset in the target's frame, the aim stage turns toward a point
 * near the look-at target, and both close their gaps by damping over frames. Noise is added on the
 * way to the brain's transform and leaves the rig's own pose alone. The last test fills these
 * stages from JSON through the type registry.
 */
#include "engine/camera/virtual_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_math.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

constexpr float kDt = 0.125f;

// The tests compare two poses: the rig's, on cam, and the shown one, on brain. They match as long
// as no noise or blend is at work.
struct RigFixture : ::testing::Test {
    Engine engine;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
    VirtualCamera* cam = nullptr;

    void SetUp() override {
        brain = &CreateObject("Main Camera").AddComponent<CameraBrain>();
        target = &CreateObject("Target").transform();
        cam = &CreateObject("Cam").AddComponent<VirtualCamera>();
    }
    // Measured from +z toward +x, so a turn to the right is positive.
    float Yaw() const {
        const Vector3 f = cam->transform().Forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
};

TEST_F(RigFixture, FollowSnapsFirstThenDampsEachAxisInTheTargetFrame) {
    cam->follow = target;
    cam->body.followOffset = {0, 2, -10};
    cam->body.xDamping = 0.0f;
    cam->body.yDamping = 1.0f;
    cam->body.zDamping = 1.0f;
    target->SetRotation(Quaternion::Euler(0, 90, 0));  // the offset's "behind" is -x in the world
    // The first frame has no earlier pose to damp from, so the camera goes straight to its place.
    // Ten metres behind a target that faces +x is x = -10.
    engine.Frame(kDt);
    EXPECT_EQ(cam->transform().Position(), Vector3(-10, 2, 0));

    // The target moves 4 along its own right (world -z) and 8 along its forward (world +x).
    target->SetPosition({8, 0, -4});
    engine.Frame(kDt);
    // The camera's resting place is now (-2, 2, -4). With a damping time of 1 s, a frame of 0.125
    // s covers 1 - 0.01^0.125, about 0.44 of the gap, so x moves about 3.5 of its 8.
    const float f = DampFraction(1.0f, kDt);
    EXPECT_NEAR(cam->transform().Position().z, -4.0f, 1e-4f);  // x damping 0: rigid
    EXPECT_NEAR(cam->transform().Position().x, -10.0f + 8.0f * f, 1e-4f);
    EXPECT_NEAR(cam->transform().Position().y, 2.0f, 1e-4f);
    // With the frame above this makes eight, or 1 s. One percent of 8 is still missing, hence the
    // 0.08.
    for (int i = 1; i < 8; ++i)
        engine.Frame(kDt);  // one second: 99% of the way
    EXPECT_NEAR(cam->transform().Position().x, -2.0f - 0.08f, 1e-3f);
    EXPECT_EQ(brain->transform().Position(), cam->transform().Position());
}

TEST_F(RigFixture, AimDampsTurnAndTiltSeparately) {
    cam->lookAt = target;
    cam->aim.horizontalDamping = 1.0f;
    cam->aim.verticalDamping = 0.0f;
    target->SetPosition({0, 0, 10});
    // Puts the aim point on the target's own position, so the expected angles follow from that
    // alone.
    cam->aim.trackedObjectOffset = {0, 0, 0};
    engine.Frame(kDt);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);

    target->SetPosition({10, 10, 10});  // 45 degrees right; tilt follows at once
    engine.Frame(kDt);
    // The turn covers the damped share of 45 degrees while the undamped tilt arrives in the same
    // frame, so one axis must not slow the other.
    EXPECT_NEAR(Yaw(), 45.0f * DampFraction(1.0f, kDt), 0.01f);
    const Vector3 fwd = cam->transform().Forward();
    const float pitch = std::asin(fwd.y) * Mathf::Rad2Deg;
    // The target is 10 up and sqrt(200) away on the ground, a tilt of about 35.3 degrees.
    EXPECT_NEAR(pitch, std::atan(10.0f / std::sqrt(200.0f)) * Mathf::Rad2Deg, 0.01f);
    EXPECT_NEAR(Vector3::Dot(cam->transform().Right(), Vector3::up()), 0.0f, 1e-5f);  // no roll
}

TEST_F(RigFixture, TrackedOffsetAndWorldUpOverride) {
    cam->lookAt = target;
    cam->aim.trackedObjectOffset = {0, 0, 5};  // ahead of the target, in its frame
    target->SetPosition({0, 0, 10});
    target->SetRotation(Quaternion::Euler(0, -90, 0));  // its forward is world -x
    SceneObject& tilt = CreateObject("Tilt");
    tilt.transform().SetRotation(Quaternion::Euler(0, 0, 30));
    brain->worldUpOverride = &tilt.transform();
    engine.Frame(kDt);
    // The target at (0, 0, 10) faces -x, so 5 ahead of it is (-5, 0, 10). The camera sits at the
    // origin, so the direction is that point normalised.
    const Vector3 toPoint = Vector3(-5, 0, 10).Normalized();
    EXPECT_NEAR(Vector3::Dot(cam->transform().Forward(), toPoint), 1.0f, 1e-5f);
    // The camera's up leans with the override, staying perpendicular to the view.
    const Vector3 expectedUp = Vector3::ProjectOnPlane(tilt.transform().Up(), toPoint).Normalized();
    EXPECT_NEAR(Vector3::Dot(cam->transform().Up(), expectedUp), 1.0f, 1e-4f);
}

TEST_F(RigFixture, NoiseShakesTheShownPoseOnlyAndRepeats) {
    cam->transform().SetPosition({0, 0, -5});
    cam->noise.enabled = true;
    // Gain 0 with noise enabled must leave the view still, which shows that the gain scales the
    // whole shake.
    cam->noise.amplitudeGain = 0.0f;
    engine.Frame(kDt);
    EXPECT_EQ(brain->transform().Rotation(), Quaternion::identity());

    cam->noise.amplitudeGain = 4.0f;
    cam->noise.positionAmplitude = {0.1f, 0.1f, 0.1f};
    std::vector<Vector3> shown;
    for (int i = 0; i < 12; ++i) {
        engine.Frame(kDt);
        shown.push_back(brain->transform().Position());
        EXPECT_EQ(cam->transform().Position(), Vector3(0, 0, -5));  // the rig itself does not move
        // An axis moves at most gain times amplitude, 4 * 0.1 = 0.4, so the farthest corner is 0.4
        // * sqrt(3), about 0.69.
        EXPECT_LE(Vector3::Distance(shown.back(), {0, 0, -5}), 0.4f * std::sqrt(3.0f) + 1e-5f);
        EXPECT_LE(Quaternion::Angle(brain->transform().Rotation(), Quaternion::identity()), 4.0f * 1.8f);
    }
    // Guards against the limits above passing because nothing moved.
    EXPECT_NE(shown[3], Vector3(0, 0, -5));
    ASSERT_NE(cam->Noise(), nullptr);
    cam->noise.enabled = false;
    EXPECT_EQ(cam->Noise(), nullptr);

    // Same settings in a fresh engine give the same shake.
    Engine other;
    auto& brain2 = CreateObject("Main Camera").AddComponent<CameraBrain>();
    auto& cam2 = CreateObject("Cam").AddComponent<VirtualCamera>();
    cam2.transform().SetPosition({0, 0, -5});
    // The copy carries the gain and amplitudes but also the flag that was just switched off, so it
    // has to be enabled again.
    cam2.noise = cam->noise;
    cam2.noise.enabled = true;
    for (int i = 0; i < 12; ++i) {
        other.Frame(kDt);
        // The two runs must agree frame for frame, even though the first rig ran one frame at zero
        // gain before recording began.
        EXPECT_EQ(brain2.transform().Position(), shown[static_cast<size_t>(i)]) << i;
    }
}

// Finds no object for any name, which is enough because the JSON in this test holds numbers and
// flags but no object references. The context also carries the error text back from a failed
// SetField.
struct NoObjects : ReadContext {
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

TEST_F(RigFixture, ContentSetsStagesAsObjectsKeepingUnsetDefaults) {
    NoObjects ctx;
    const auto& registry = TypeRegistry::Instance();
    ASSERT_TRUE(registry.SetField(
        *cam, "body", nlohmann::json::parse(R"({"followOffset": [4.5, 1, 0], "yDamping": 0})"), ctx))
        << ctx.error;
    EXPECT_EQ(cam->body.followOffset, Vector3(4.5f, 1, 0));
    EXPECT_EQ(cam->body.yDamping, 0.0f);
    // Absent from the JSON, so it keeps its default: a record updates the keys it names and does
    // not reset the stage.
    EXPECT_EQ(cam->body.xDamping, 1.0f);
    ASSERT_TRUE(registry.SetField(*cam, "lens", nlohmann::json::parse(R"({"fieldOfView": 40})"), ctx));
    EXPECT_EQ(cam->lens.fieldOfView, 40.0f);
    EXPECT_EQ(cam->lens.farClipPlane, 1000.0f);
    ASSERT_TRUE(registry.SetField(*cam, "noise",
                                  nlohmann::json::parse(R"({"enabled": true, "amplitudeGain": 3})"), ctx));
    EXPECT_NE(cam->Noise(), nullptr);

    // A misspelt key fails and is named in the error, so a typo in content does not silently leave
    // a default in place.
    EXPECT_FALSE(registry.SetField(*cam, "aim", nlohmann::json::parse(R"({"horizontalDampng": 1})"), ctx));
    EXPECT_NE(ctx.error.find("unknown key 'horizontalDampng'"), std::string::npos) << ctx.error;
    EXPECT_FALSE(
        registry.SetField(*cam, "aim", nlohmann::json::parse(R"({"verticalDamping": "slow"})"), ctx));
    EXPECT_EQ(cam->aim.verticalDamping, 0.5f);  // a bad record changes nothing
}

}  // namespace
}  // namespace engine
