// The gameplay camera on the test ground: speed-dependent field of view and distance, the raised-camera
// stack and the death view's cone.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/camera_controller.h"
#include "engine/base/mathf.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Vector3;

// The width is sampled after each single frame and the largest change between neighbouring samples
// is kept, so a jump in one frame shows up even when the start and end values are right. Going
// from 40 to 60 degrees at 0.5 a frame takes at least 40 frames.
TEST(CameraController, WidensTheViewWithSpeedByAtMostHalfADegreeAFrame) {
    BikeFixture f;
    f.Spawn({0, 0.02f, 0}, engine::Quaternion::identity(), "templates/bikes/vrod.json");
    f.Frames(30);
    CameraController* camera = CameraController::Instance();
    ASSERT_NE(camera, nullptr);
    engine::VirtualCamera& cam = *camera->BikeCam;
    // Settling on the suspension before the run is all the speed there is.
    EXPECT_NEAR(cam.lens.fieldOfView, 40.0f, 0.5f);
    EXPECT_NEAR(cam.body.followOffset.x, 4.5f, 0.1f);
    EXPECT_NEAR(cam.aim.trackedObjectOffset.z, 1.6f, 0.05f);

    f.HoldGas();
    float previous = cam.lens.fieldOfView;
    float biggestStep = 0.0f;
    for (int i = 0; i < 700; ++i) {  // 14 s: well past 100 km/h and long enough for the offsets
        f.Frames(1);
        biggestStep = std::max(biggestStep, std::fabs(cam.lens.fieldOfView - previous));
        previous = cam.lens.fieldOfView;
        // The run can end here before its 700 frames are used up, so the speed is asserted after
        // the loop and not assumed.
        if (f.bike->Position().z > 280.0f) break;
    }
    // 3.6 turns m/s into km/h, so the bike has to be above about 27.8 m/s. It is an assert because
    // the full-speed values below mean nothing on a slower bike.
    ASSERT_GT(f.bike->GetPlayerCurrentSpeed() * 3.6f, 100.0f);
    EXPECT_NEAR(cam.lens.fieldOfView, 60.0f, 1e-3f);
    EXPECT_LE(biggestStep, 0.5f + 1e-4f);
    EXPECT_NEAR(cam.body.followOffset.x, 9.0f, 1e-3f);
    EXPECT_NEAR(cam.aim.trackedObjectOffset.z, 4.0f, 1e-3f);

    f.bike->SetBikeExploded();
    // Read after the explosion but before the next frame, so it is the width the following 20
    // frames must keep.
    const float atDeath = cam.lens.fieldOfView;
    f.Frames(20);
    EXPECT_FLOAT_EQ(cam.lens.fieldOfView, atDeath) << "a dead rider's view keeps its width";
}

TEST(CameraController, RaisedCamerasStackOnceAndUnraisedOnesSwitchOffAtOnce) {
    BikeFixture f;
    f.Spawn({0, 0.02f, 0});
    f.Frames(2);
    CameraController& camera = *CameraController::Instance();
    engine::SceneObject& zone = engine::CreateObject("ZoneCam");
    engine::VirtualCamera& zoneCam = zone.AddComponent<engine::VirtualCamera>();
    camera.SetVirtualCamera(zoneCam, VirtualCameraType::CameraZone);
    // Raising the same camera again under another type must leave a single entry in the stack,
    // still with the priority of the zone type.
    camera.SetVirtualCamera(zoneCam, VirtualCameraType::Goal);
    ASSERT_EQ(camera.RaisedCameras().size(), 1u);
    EXPECT_EQ(zoneCam.priority, CameraController::InsideCameraZonePriority);

    engine::SceneObject& other = engine::CreateObject("OtherCam");
    engine::VirtualCamera& otherCam = other.AddComponent<engine::VirtualCamera>();
    // This camera was not raised before, and no frame runs before the check, so the switch-off has
    // to happen inside the call.
    camera.DisableVirtualCamera(otherCam);
    EXPECT_FALSE(other.activeSelf());
    EXPECT_EQ(CameraController::PriorityOf(static_cast<VirtualCameraType>(9)), 15);

    // A new bike (a checkpoint respawn) drops every raised camera.
    camera.OnPlayerBikeSet();
    EXPECT_TRUE(camera.RaisedCameras().empty());
    EXPECT_EQ(zoneCam.priority, 0);
}

TEST(CameraController, TheDeathViewStaysInsideItsCone) {
    BikeFixture f;
    f.Spawn({0, 0.02f, 0});
    f.Frames(30);
    CameraController& camera = *CameraController::Instance();
    engine::Transform& cam = camera.BikeCam->transform();
    engine::SceneObject& part = engine::CreateObject("Head");
    part.transform().SetPosition(cam.Position() + cam.Forward() * 5.0f);
    camera.SetNewTarget(part.transform());
    EXPECT_EQ(camera.BikeCam->priority, CameraController::RagdollCameraPriority);
    const Vector3 origin = cam.Position();
    const Vector3 forward = cam.Forward();
    // The rider flies 80 degrees off the view direction, 6 m away.
    const Vector3 side = Vector3::Cross(Vector3::up(), forward).Normalized();
    // Forward and side are perpendicular unit vectors, so cos and sin put the part about 1.04 m
    // ahead and 5.91 m sideways, exactly 80 degrees off at 6 m. Side has to be normalized because
    // the cross product gets shorter when the view is tilted up or down.
    part.transform().SetPosition(origin + (forward * std::cos(80 * engine::Mathf::Deg2Rad) +
                                           side * std::sin(80 * engine::Mathf::Deg2Rad)) *
                                              6.0f);
    f.Frames(1);
    const Vector3 aim = camera.DeadTarget()->Position() - origin;
    // The aim is turned back to the 50 degree edge of the cone but keeps its distance, which gives
    // about 3.86 m ahead and 4.60 m sideways.
    EXPECT_NEAR(Vector3::Angle(forward, aim), 50.0f, 0.1f);
    EXPECT_NEAR(aim.Magnitude(), 6.0f, 1e-3f);
}

}  // namespace
