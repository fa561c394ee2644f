/*
 * Checks a track that turns a position along its waypoints into a point and a direction, and a
 * cart that rides it. Positions can be counted in waypoints, in metres or as a share of the whole,
 * and the track converts between these. An open track clamps positions to its ends, while a looped
 * one wraps them. The cart adds speed times frame time to its position on a frame and then places
 * its object on the track.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/dolly_cart.h"
#include "engine/camera/dolly_track.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

struct DollyFixture : ::testing::Test {
    Engine engine;
    DollyTrack* track = nullptr;
    void SetUp() override {
        SceneObject& o = CreateObject("Track");
        // The shift separates world results, which carry x = 5, from local ones, which do not.
        o.transform().SetPosition({5, 0, 0});
        track = &o.AddComponent<DollyTrack>();
        // Both segments are 10 m long, so a path position times 10 is the distance in metres.
        track->waypoints = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    }
};

TEST_F(DollyFixture, StraightTrackUnits) {
    EXPECT_EQ(track->MaxPos(), 2.0f);
    EXPECT_EQ(track->EvaluatePosition(1.5f), Vector3(5, 0, 15));
    EXPECT_EQ(track->EvaluatePosition(7.0f), Vector3(5, 0, 20));  // clamped
    EXPECT_NEAR(track->PathLength(), 20.0f, 1e-3f);
    // 15 m is one and a half segments of 10 m. Below, half a segment is 5 m, and a quarter of the
    // full range 2 is 0.5.
    EXPECT_NEAR(track->ToPathUnits(15.0f, PathPositionUnits::Distance), 1.5f, 1e-3f);
    EXPECT_NEAR(track->FromPathUnits(0.5f, PathPositionUnits::Distance), 5.0f, 1e-3f);
    EXPECT_NEAR(track->ToPathUnits(0.25f, PathPositionUnits::Normalized), 0.5f, 1e-6f);
    EXPECT_EQ(track->EvaluateTangent(1.0f), Vector3::forward());
}

TEST_F(DollyFixture, CurvedTrackPassesThroughWaypointsAndLoops) {
    track->waypoints = {{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {10, 0, -10}};
    // The curve meets its waypoints exactly at whole positions, before the loop is closed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(track->EvaluateLocalPosition(static_cast<float>(i)),
                  track->waypoints[static_cast<size_t>(i)]);
    track->looped = true;
    // Looping adds a segment from the last waypoint back to the first, so position 4 is the start
    // again and 5 is waypoint 1.
    EXPECT_EQ(track->MaxPos(), 4.0f);
    EXPECT_EQ(track->EvaluateLocalPosition(5.0f), track->waypoints[1]);
    EXPECT_EQ(track->EvaluateLocalPosition(4.0f), track->waypoints[0]);
    // Longer than the chords between the waypoints, and 20 samples a segment measure it closely.
    const float length = track->PathLength();
    // A chord spans 10 by 10, or sqrt(200), so the four together are about 56.6.
    EXPECT_GT(length, 4.0f * std::sqrt(200.0f));
    track->resolution = 400;
    EXPECT_NEAR(length, track->PathLength(), 0.05f);
    // No corner at a waypoint: the direction just before and just after it agree.
    EXPECT_GT(Vector3::Dot(track->EvaluateTangent(0.998f), track->EvaluateTangent(1.002f)), 0.999f);
}

TEST_F(DollyFixture, CartRidesTheTrackAndStopsAtTheEnd) {
    SceneObject& o = CreateObject("Cart");
    auto& cart = o.AddComponent<DollyCart>();
    cart.path = track;
    // Moves the object at once, without waiting for a frame.
    cart.SetCartPosition(2.0f);
    EXPECT_EQ(o.transform().Position(), Vector3(5, 0, 20));
    EXPECT_NEAR(Vector3::Dot(o.transform().Forward(), Vector3::forward()), 1.0f, 1e-5f);

    cart.position = 0.0f;
    cart.positionUnits = PathPositionUnits::Distance;
    cart.speed = 8.0f;   // metres per second
    engine.Frame(0.5f);  // frame time is capped at 1/3 s
    // The capped frame covers 8 * 1/3, about 2.67 m, and not 4 m.
    EXPECT_NEAR(o.transform().Position().z, 8.0f / 3.0f, 1e-3f);
    // These frames would carry the cart 40 m on a 20 m track. Its stored position must stop at the
    // end too, not just its object.
    for (int i = 0; i < 20; ++i)
        engine.Frame(0.25f);
    EXPECT_NEAR(o.transform().Position().z, 20.0f, 1e-3f);
    EXPECT_NEAR(cart.position, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
