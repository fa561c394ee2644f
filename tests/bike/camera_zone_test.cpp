// Camera zones on the test ground: raised while the bike is inside, the aim offset's ease, the watchdog.
#include <gtest/gtest.h>

#include <algorithm>

#include "bike/camera_controller.h"
#include "bike/camera_zone.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/colliders.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Vector3;

// Builds a trigger box with its centre at the given point, a camera as its child and the zone that
// raises it. The cam parameter is an output: it is overwritten with the new camera, so callers can
// pass null. The aim offset of 10 along z is the upper limit the ease is checked against later.
CameraZone& Zone(Vector3 at, Vector3 size, engine::VirtualCamera*& cam) {
    engine::SceneObject& o = engine::CreateObject("Zone");
    o.transform().SetPosition(at);
    engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    engine::SceneObject& camObject = engine::CreateObject("ZoneCam");
    camObject.transform().SetParent(&o.transform(), false);
    camObject.transform().SetLocalPosition({8, 3, 0});
    cam = &camObject.AddComponent<engine::VirtualCamera>();
    CameraZone& zone = o.AddComponent<CameraZone>();
    zone.Cam.Reset(cam);
    zone.ShouldLookAtPlayer = true;
    zone.AimOffset = {0, 0, 10};
    return zone;
}

// Compares addresses, so it finds this very camera and not one with equal settings.
bool IsRaised(const engine::VirtualCamera& cam) {
    const auto& raised = CameraController::Instance()->RaisedCameras();
    return std::any_of(raised.begin(), raised.end(), [&](const auto& c) { return c.Get() == &cam; });
}

}  // namespace

TEST(CameraZone, RaisesItsCameraWhileTheBikeIsInsideAndEasesTheAimOncePerFrame) {
    BikeFixture f;
    f.Spawn({0, 0.02f, 0});
    engine::VirtualCamera* cam = nullptr;
    // The box is 80 m long around z = 60, so it spans z 20 to 100 and the bike starts outside it.
    CameraZone& zone = Zone({0, 2, 60}, {12, 6, 80}, cam);
    f.Frames(2);
    EXPECT_FALSE(cam->gameObject().activeSelf()) << "lowered at the first frame";
    EXPECT_EQ(cam->lookAt.Get(), zone.AimTarget());
    f.HoldGas();
    // Stops at the first frame with the camera enabled, or after 600 frames (12 s), so a bike that
    // does not arrive fails the test instead of hanging it.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 600 && !zone.IsCameraEnabled(); ++i)
            f.Frames(1);
        return zone.IsCameraEnabled();
    }());
    EXPECT_TRUE(IsRaised(*cam));
    EXPECT_EQ(cam->priority, CameraController::InsideCameraZonePriority);
    f.Frames(1);
    const float first = zone.SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone();
    const float again = zone.SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone();
    EXPECT_EQ(first, again) << "reading it twice in a frame does not advance it";
    EXPECT_GT(first, 0.0f);
    // Two frames of 0.02 s are under 3% of 1.5 s, so 0.1 leaves room for the shape of the ease.
    EXPECT_LT(first, 0.1f) << "a frame or two into a 1.5 s ease";
    f.Frames(1);
    EXPECT_GT(zone.SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone(), first);
    // Measured from the bike, the aim must lie strictly between no offset and the full 10 m, which
    // shows the ease is under way.
    const float aimZ = zone.AimTarget()->Position().z - f.bike->Position().z;
    EXPECT_GT(aimZ, 0.0f);
    EXPECT_LT(aimZ, 10.0f);
    for (int i = 0; i < 900 && zone.IsCameraEnabled(); ++i)
        f.Frames(1);
    EXPECT_FALSE(zone.IsCameraEnabled()) << "lowered when the bike left";
    EXPECT_FALSE(IsRaised(*cam));
}

// A bike recorded inside that is found far away is let go within a second, without a trigger exit.
TEST(CameraZone, TheWatchdogLowersTheCameraOfABikeGoneFarAway) {
    BikeFixture f;
    f.Spawn({0, 0.02f, 0});
    engine::VirtualCamera* cam = nullptr;
    CameraZone& zone = Zone({0, 2, 150}, {10, 6, 10}, cam);
    f.Frames(2);
    // The entry is reported by hand for a bike about 145 m from the box. Physics saw no contact,
    // so no exit will follow and the watchdog alone can lower the camera.
    zone.OnTriggerEnter(*f.bike->GetComponentInChildren<engine::Collider>());
    EXPECT_TRUE(zone.IsCameraEnabled());
    EXPECT_TRUE(IsRaised(*cam));
    // 110 frames are 2.2 s, which covers the looks at 1 s and 2 s.
    f.Frames(110);  // the first look comes after 1 s, then one a second
    EXPECT_FALSE(zone.IsCameraEnabled());
    EXPECT_FALSE(zone.HasPlayerEntered());
    EXPECT_FALSE(IsRaised(*cam));
}
