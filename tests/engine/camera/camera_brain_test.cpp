/*
 * Runs whole engine frames to check which virtual camera the brain picks and how it moves the real
 * camera there. On a frame, the brain takes the enabled camera with the highest priority, raises
 * an event if the choice changed, and cuts or blends its own transform and lens toward it.
 * Priorities, enabled flags and blend times are changed between frames and take effect on the next
 * one, so the tests call Frame before they look at the result.
 */
#include "engine/camera/camera_brain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so eight frames add up to exactly 1 s and a blend ends
// on a known frame.
constexpr float kDt = 0.125f;

struct BrainFixture : ::testing::Test {
    Engine engine;
    CameraBrain* brain = nullptr;
    // Switches in the order they happened, as incoming camera then outgoing camera.
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> events;

    Camera* camera = nullptr;

    void SetUp() override {
        SceneObject& main = CreateObject("Main Camera");
        camera = &main.AddComponent<Camera>();
        // The brain shares its object with the real camera, so moving the brain's transform moves
        // the view.
        brain = &main.AddComponent<CameraBrain>();
        brain->cameraActivatedEvent.Subscribe(
            [this](VirtualCamera* in, VirtualCamera* out) { events.emplace_back(in, out); });
    }
    // The order of calls matters: a new camera starts enabled, so among equal priorities the one
    // made last wins.
    VirtualCamera& Cam(const char* name, int priority, Vector3 position, float fov = 60.0f) {
        SceneObject& o = CreateObject(name);
        o.transform().SetPosition(position);
        auto& cam = o.AddComponent<VirtualCamera>();
        cam.priority = priority;
        cam.lens.fieldOfView = fov;
        return cam;
    }
    Vector3 Shown() const { return brain->transform().Position(); }
};

TEST_F(BrainFixture, HighestPriorityWinsAndTiesGoToTheLatestEnabled) {
    // With no blend time, a switch shows the new camera's position within the same frame.
    brain->defaultBlendTime = 0.0f;
    VirtualCamera& a = Cam("A", 10, {1, 0, 0});
    VirtualCamera& b = Cam("B", 10, {2, 0, 0});
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_EQ(Shown(), Vector3(2, 0, 0));
    EXPECT_TRUE(b.IsLive());
    EXPECT_FALSE(a.IsLive());

    a.priority = 11;
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);

    a.SetEnabled(false);
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);

    a.priority = 10;  // back to a tie, but enabled last
    a.SetEnabled(true);
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    engine.Frame(kDt);  // no change, no event

    // Five frames ran but four changed the choice. The first switch has no outgoing camera.
    const std::vector<std::pair<VirtualCamera*, VirtualCamera*>> expected = {
        {&b, nullptr}, {&a, &b}, {&b, &a}, {&a, &b}};
    EXPECT_EQ(events, expected);
}

TEST_F(BrainFixture, BlendEasesPositionAndLensOverTheDefaultTime) {
    brain->defaultBlendTime = 1.0f;
    VirtualCamera& a = Cam("A", 10, {0, 0, 0}, 40.0f);
    engine.Frame(kDt);  // the first camera cuts in
    EXPECT_FALSE(brain->IsBlending());
    VirtualCamera& b = Cam("B", 20, {10, 0, 0}, 60.0f);
    // A turn of 90 degrees about one axis makes the angle from identity grow in step with the
    // blend weight.
    b.transform().SetRotation(Quaternion::Euler(0, 90, 0));

    // frames after the switch -> eased weight
    const std::pair<int, float> steps[] = {{0, 0.0f}, {2, 0.15625f}, {4, 0.5f}, {6, 0.84375f}};
    // Counts the frames already run since the switch, where frame 0 is the switch itself and still
    // shows the old pose. The weights follow t * t * (3 - 2t): frame 2 is t = 0.25, giving 0.0625
    // * 2.5 = 0.15625.
    int frame = 0;
    for (auto [at, weight] : steps) {
        while (frame <= at) {
            engine.Frame(kDt);
            ++frame;
        }
        SCOPED_TRACE("frame " + std::to_string(at));
        EXPECT_TRUE(brain->IsBlending());
        EXPECT_NEAR(Shown().x, 10.0f * weight, 1e-4f);
        // At weight 0.15625 the view angle is 40 + 20 * 0.15625 = 43.125 degrees.
        EXPECT_NEAR(camera->fieldOfView, 40.0f + 20.0f * weight, 1e-3f);
        EXPECT_NEAR(Quaternion::Angle(brain->transform().Rotation(), Quaternion::identity()), 90.0f * weight,
                    0.05f);
    }
    engine.Frame(kDt);  // frame 7: still short of 1 s
    engine.Frame(kDt);  // frame 8: 1 s after the switch
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_EQ(Shown(), Vector3(10, 0, 0));
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    (void)a;
}

TEST_F(BrainFixture, BlendTimeChangedAtRunTimeAndScaledClock) {
    brain->defaultBlendTime = 1.0f;
    VirtualCamera& a = Cam("A", 10, {0, 0, 0});
    engine.Frame(kDt);
    VirtualCamera& b = Cam("B", 20, {10, 0, 0});
    // Set after B exists but before the frame that switches to it, so the time is read at the
    // switch and not when a camera is created.
    brain->defaultBlendTime = 0.0f;  // a cut
    engine.Frame(kDt);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(Shown(), Vector3(10, 0, 0));

    // At half speed a 1 s blend takes 2 s of frames; unscaled it would take 1 s.
    brain->defaultBlendTime = 1.0f;
    Time::SetTimeScale(0.5f);
    // Drops B below A's 10, so the blend runs back from x = 10 to x = 0.
    b.priority = 0;
    // The first frame makes the switch and the next eight advance 0.0625 s each, reaching 0.5 s,
    // the middle of the blend. Eight more complete it.
    for (int i = 0; i <= 8; ++i)
        engine.Frame(kDt);
    EXPECT_NEAR(Shown().x, 5.0f, 1e-4f);
    for (int i = 0; i < 8; ++i)
        engine.Frame(kDt);
    EXPECT_EQ(Shown(), Vector3(0, 0, 0));
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
}

TEST_F(BrainFixture, InterruptedBlendRestartsFromTheShownPose) {
    brain->defaultBlendTime = 1.0f;
    Cam("A", 10, {0, 0, 0});
    engine.Frame(kDt);
    Cam("B", 20, {10, 0, 0});
    // The switch frame plus four more reach 0.5 s, so the view is halfway to B when C takes over.
    for (int i = 0; i <= 4; ++i)
        engine.Frame(kDt);
    ASSERT_NEAR(Shown().x, 5.0f, 1e-4f);
    // C has the x already on show, so x should hold still through the new blend while z carries
    // the motion.
    VirtualCamera& c = Cam("C", 30, {5, 0, 8});
    engine.Frame(kDt);
    // Starting from A or B instead of the shown pose would put x at 0 or 10 here.
    EXPECT_NEAR(Shown().x, 5.0f, 1e-4f);  // no jump
    EXPECT_NEAR(Shown().z, 0.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        engine.Frame(kDt);
    // Four frames into the new blend the weight is 0.5, and half of 8 is 4.
    EXPECT_NEAR(Shown().z, 4.0f, 1e-4f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &c);
}

TEST_F(BrainFixture, DestroyedLiveCameraHandsOver) {
    brain->defaultBlendTime = 0.0f;
    VirtualCamera& a = Cam("A", 10, {1, 0, 0});
    VirtualCamera& b = Cam("B", 20, {2, 0, 0});
    engine.Frame(kDt);
    ASSERT_EQ(brain->ActiveVirtualCamera(), &b);
    DestroyImmediate(&b.gameObject());
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    // The destroyed camera is reported as null, so listeners get no dangling pointer. The cast
    // gives the pair the same type as the stored events.
    EXPECT_EQ(events.back(), std::make_pair(&a, static_cast<VirtualCamera*>(nullptr)));
    DestroyImmediate(&a.gameObject());
    engine.Frame(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(Shown(), Vector3(1, 0, 0));  // stays where it was
}

}  // namespace
}  // namespace engine
