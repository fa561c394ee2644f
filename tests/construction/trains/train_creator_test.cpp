// Track builders: the sampled path and positions along it, the holders, the track meshes and structures,
// the train's placement, motion, start trigger and checkpoints, and content that cannot be built.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/bike_relays.h"
#include "bike/sound/sound_controller.h"
#include "construction/trains/train_creator.h"
#include "construction/trains/train_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;
using Piece = TrainCreator::TrackPiece;

namespace {

// Compares each axis on its own, so the tolerance bounds the error per axis, not the distance. A
// failure does not stop the test.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Piece Straight(float length) {
    Piece p;
    p.Type = Piece::PieceType::Straight;
    p.Length = length;
    return p;
}

// The angle is in degrees, positive for a right turn and negative for a left one. Length is left
// unset because an arc's length follows from radius and angle: 10 and 90 give 10 x pi / 2, about
// 15.7.
Piece Arc(float radius, float angle) {
    Piece p;
    p.Type = Piece::PieceType::Circle;
    p.Radius = radius;
    p.Angle = angle;
    return p;
}

// The cast is needed because asking for the holder may create it, so the accessor is not available
// on a const track.
int Count(const TrainCreator& track, const std::string& name) {
    int n = 0;
    for (const engine::Transform* t : const_cast<TrainCreator&>(track).CreatedStuffTransform().Children())
        n += t->gameObject().name() == name ? 1 : 0;
    return n;
}

const engine::Mesh* Mesh(TrainCreator& track, const std::string& name, int chunk = 0) {
    int n = 0;
    for (const engine::Transform* t : track.CreatedStuffTransform().Children()) {
        // The counter advances only for children whose name matches, because the first test
        // short-circuits. Chunk 1 is therefore the second child of that name, whatever lies
        // between them.
        if (t->gameObject().name() != name || n++ != chunk) continue;
        return t->gameObject().GetComponent<engine::MeshRenderer>()->mesh.get();
    }
    // Reached when there are fewer children of that name than asked for; callers that use the
    // result directly rely on the chunk existing.
    return nullptr;
}

}  // namespace

class TrainTest : public ConstructionTest {
protected:
    // A track at position (heading +z) with height control points at the given flat heights spread over
    // the first piece's length, configured, then enabled (which builds it).
    TrainCreator& Track(const std::vector<Piece>& pieces,
                        const std::function<void(TrainCreator&)>& configure = {}, Vector3 position = {},
                        std::vector<float> heights = {0.0f, 0.0f}) {
        // The object stays inactive while it is set up, so the pieces, balls and options are all
        // present when activation builds the track.
        engine::SceneObject& o = Inactive("Track", position);
        TrainCreator& track = o.AddComponent<TrainCreator>();
        track.TrainDataTemplate = "templates/trains/train_data.json";
        track.Path.TrackPieces = pieces;
        // A ditch needs a profile curve, so the tests that want one switch it on and supply the
        // curve themselves.
        track.Ditch.CreateDitch = false;
        track.Train.VaunuCount = 1;
        // Negative lengths count as zero here, so pieces of 20, 0, -5 and 20 spread the balls over
        // 40 units, the length the path really gets.
        float length = 0.0f;
        for (const Piece& p : pieces)
            length += std::max(TrainCreator::GetTrackLength(p), 0.0f);
        for (std::size_t i = 0; i < heights.size(); ++i) {
            engine::SceneObject& ball = engine::CreateObject("Ball");
            ball.transform().SetParent(&track.BallTransform(), false);
            // Three heights on a 100 unit path stand at 0, 50 and 100. A single ball goes to 0,
            // which avoids dividing by zero. The spread runs straight along z even when the pieces
            // curve.
            const float along =
                heights.size() > 1 ? length * static_cast<float>(i) / (heights.size() - 1) : 0.0f;
            // The position is set in world space after parenting, so it must include the track's
            // own position.
            ball.transform().SetPosition(position + Vector3(0, heights[i], along));
        }
        // Runs after the balls are placed, so a configure that changes the pieces does not move
        // them, and it can override the defaults set above.
        if (configure) configure(track);
        o.SetActive(true);
        return track;
    }
};

TEST_F(TrainTest, StraightAndCircularPiecesAreSampledFiveTimesAMetre) {
    TrainCreator& straight = Track({Straight(100)}, {}, Vector3::zero(), {2.0f, 2.0f});
    ASSERT_TRUE(straight.IsCreated());
    const auto& points = straight.PathPositions();
    // 100 units x 5 samples gives 500 points, both ends included. That leaves 499 steps, so the
    // spacing is 100 / 499, slightly more than 0.2.
    ASSERT_EQ(points.size(), 500u);
    EXPECT_NEAR(points[1].z - points[0].z, 100.0f / 499.0f, 1e-4f);
    for (const Vector3& p : points)
        ASSERT_NEAR(p.y, 2.0f, 1e-4f) << "a flat height curve holds the balls' height";
    EXPECT_NEAR(straight.PathTotalLength(), 100.0f, 1e-3f);

    // A right turn of 90 degrees ends at start + radius (right + heading) and heads right; a left turn
    // of the same ends on the other side.
    TrainCreator& right = Track({Arc(10, 90), Straight(10)}, {}, Vector3(50, 0, 0));
    EXPECT_NEAR(TrainCreator::GetTrackLength(Arc(10, 90)), 15.70796f, 1e-4f);
    // 15.70796 x 5 is 78.54, rounded up to 79 samples, so index 78 is the arc's last point and the
    // straight piece follows it.
    const int arcSamples = static_cast<int>(std::ceil(15.70796f * 5.0f));
    ExpectNear(right.PathPositions()[static_cast<std::size_t>(arcSamples - 1)], Vector3(60, 0, 10));
    ExpectNear(right.PathPositions().back(), Vector3(70, 0, 10), 1e-2f);
    TrainCreator& left = Track({Arc(10, -90)}, {}, Vector3(-50, 0, 0));
    ExpectNear(left.PathPositions().back(), Vector3(-60, 0, 10));
    // Sample 40 of 0 to 78 is about 46 degrees into the turn, which puts it about 3.07 to the left
    // of the start. A centre on the wrong side would give the same distance to the right.
    EXPECT_NEAR(left.PathPositions()[40].x - (-50.0f),
                -(10.0f - 10.0f * std::cos(40.0f / 78.0f * 1.5707963f)), 0.05f)
        << "the centre lies to the left";
}

TEST_F(TrainTest, PathPositionsBeyondTheEndsAndRoundALoop) {
    // Without vehicles the track is still created, which leaves just the path to examine.
    TrainCreator& open = Track({Straight(200)}, [](TrainCreator& t) { t.Train.VaunuCount = 0; });
    const Vector3 last = open.PathPositions().back();
    // Half a path length beyond the end of 200 is 100 more units, continued straight in the
    // direction in which the path ends.
    ExpectNear(open.GetPathPosition(1.5f, false), last + Vector3(0, 0, 100), 1e-2f);
    // The two ends differ: before the start the position is held at the first point and not
    // extended backwards.
    ExpectNear(open.GetPathPosition(-0.2f, false), open.PathPositions().front());
    ExpectNear(open.GetPathPosition(0.25f, false), Vector3(0, 0, 50), 1e-2f);

    // A square loop: laps wrap to 0..1 unless told not to.
    TrainCreator& loop = Track(
        {Straight(50), Arc(10, 90), Straight(50), Arc(10, 90), Straight(50), Arc(10, 90), Straight(50),
         Arc(10, 90)},
        [](TrainCreator& t) {
            t.Train.IsLooping = true;
            t.Train.VaunuCount = 0;
        },
        Vector3(100, 0, 0));
    ExpectNear(loop.GetPathPosition(1.25f, false), loop.GetPathPosition(0.25f, false));
    // More than one whole lap is taken off, not just a single one.
    ExpectNear(loop.GetPathPosition(2.6f, false), loop.GetPathPosition(0.6f, false));
    // With the second argument true a looping path does not wrap, and a fraction above 1 stays at
    // the last point.
    ExpectNear(loop.GetPathPosition(1.25f, true), loop.PathPositions().back());
    ExpectNear(loop.PathPositions().back(), Vector3(100, 0, 0), 1e-2f);  // the chain closes on its start
}

TEST_F(TrainTest, HoldersAreFoundByNameWhateverTheAuthoredOrder) {
    engine::SceneObject& o = Inactive("Track");
    // Authored in an order other than the one the accessors are called in, and without a
    // CreatedStuff child, so lookup by child index would return the wrong holder.
    for (const char* name : {"Train", "Balls"}) {
        engine::SceneObject& child = engine::CreateObject(name);
        child.transform().SetParent(&o.transform(), false);
    }
    TrainCreator& track = o.AddComponent<TrainCreator>();
    EXPECT_EQ(track.BallTransform().gameObject().name(), "Balls");
    EXPECT_EQ(track.TrainTransform().gameObject().name(), "Train");
    EXPECT_EQ(track.CreatedStuffTransform().gameObject().name(), "CreatedStuff");
    EXPECT_EQ(o.transform().ChildCount(), 3) << "only the missing holder is made";

    engine::SceneObject& bare = Inactive("Bare");
    TrainCreator& fresh = bare.AddComponent<TrainCreator>();
    // Asking for one holder makes that one alone. The count below must be 1 before the other two
    // are requested and 3 afterwards.
    fresh.BallTransform();
    ASSERT_EQ(bare.transform().ChildCount(), 1);
    fresh.TrainTransform();
    fresh.CreatedStuffTransform();
    EXPECT_EQ(bare.transform().ChildCount(), 3);
}

TEST_F(TrainTest, StraightTrackMeshesComeInChunksWithRingsAtTheForcedSamples) {
    TrainCreator& track = Track({Straight(45)});
    EXPECT_EQ(Count(track, "LeftTrack"), 3);
    EXPECT_EQ(Count(track, "RightTrack"), 3);
    EXPECT_EQ(Count(track, "TrackBeams"), 3);
    EXPECT_EQ(Count(track, "Ditch"), 0);
    for (int chunk = 0; chunk < 3; ++chunk)
        EXPECT_EQ(Mesh(track, "LeftTrack", chunk)->vertexCount(), 8) << "two rings of four points";
    // The gauge between the rails' inner faces; a sleeper (with end faces) at the first sample.
    const float gauge = track.TrainData()->GetWidht(TrainDataTypes::TrainType::Cargo);
    // The open profile has four points a ring, so vertex 3 is the last point of the left rail's
    // first ring and vertex 0 the first of the right rail's. These two face each other across the
    // gauge.
    EXPECT_NEAR(Mesh(track, "RightTrack")->vertices()[0].x - Mesh(track, "LeftTrack")->vertices()[3].x, gauge,
                1e-4f);
    // A lower bound only, as the number of sleepers in the chunk is not what is tested here.
    EXPECT_GE(Mesh(track, "TrackBeams")->vertexCount(), 16);
    const auto* renderer =
        track.CreatedStuffTransform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(renderer->castShadows);

    // A closed rail profile has five points a ring.
    TrainCreator& closed = Track(
        {Straight(10)},
        [](TrainCreator& t) {
            t.OverrideDefaultTrackValues = true;
            t.Track.DrawTrackBotton = true;
        },
        Vector3(20, 0, 0));
    // Two rings of five points, against two of four for the open profile above.
    EXPECT_EQ(Mesh(closed, "LeftTrack")->vertexCount(), 10);
}

TEST_F(TrainTest, DitchViaductAndCoasterStructures) {
    TrainCreator& track = Track({Straight(40)}, [](TrainCreator& t) {
        t.Ditch.CreateDitch = true;
        // Two equal keys keep the profile at 1 over its whole width, so the expected heights need
        // no curve evaluation.
        t.Ditch.Curve.AddKey(0.0f, 1.0f);
        t.Ditch.Curve.AddKey(1.0f, 1.0f);
        t.Ditch.TrianglesPerMeter = 0.2f;  // 1.2 points a side, raised to 2
        t.ConcreteStand.CreateConcreteStand = true;
        t.RollerCoaster.CreateRollerCoaster = true;
    });
    ASSERT_TRUE(track.IsCreated());
    const engine::Mesh* ditch = Mesh(track, "Ditch");
    ASSERT_NE(ditch, nullptr);
    // Four points a section, two for each side. A remainder would mean that the raised minimum of
    // two was not applied to both sides.
    EXPECT_EQ(ditch->vertexCount() % 4, 0) << "two points a side per section";
    // A profile that is 1 everywhere: the left side flat, the right 0.05 of the depth lower.
    const float lowered = -track.TrackParams()._BeamHeight;
    EXPECT_NEAR(ditch->vertices()[0].y, lowered, 1e-4f);
    // Vertex 3 is the last point of the first section, on the right side: 0.05 x 4 puts it 0.2
    // below the left side.
    EXPECT_NEAR(ditch->vertices()[3].y, lowered - 0.05f * 4.0f, 1e-4f);

    // Pillars of 16 points every 30 m or more, 20 m long; the deck 20 m wide, 0.05 under the path.
    const engine::Mesh* pillars = Mesh(track, "ConcreteStands");
    ASSERT_NE(pillars, nullptr);
    EXPECT_EQ(pillars->vertexCount(), 2 * 16);
    EXPECT_NEAR(pillars->vertices()[0].y - pillars->vertices()[16].y, 20.0f, 1e-4f);
    const engine::Mesh* deck = Mesh(track, "Concrete");
    // Each cross-section of the deck has nine points, so the total must be a multiple of nine
    // whatever the number of sections.
    EXPECT_EQ(deck->vertexCount() % 9, 0);
    EXPECT_NEAR(deck->vertices()[0].x - deck->vertices()[1].x, 20.0f, 1e-4f);
    EXPECT_NEAR(deck->vertices()[4].y, -0.05f, 1e-4f);

    // Coaster legs: a foot tan 30 x 50 to each side and 50 below the legs' top.
    const engine::Mesh* legs = Mesh(track, "RollerCoasterStand");
    ASSERT_NE(legs, nullptr);
    const int faces = 12;
    const Vector3 top = legs->vertices()[0];
    // With 12 faces the foot's points begin at index 24, after two sets of 12, which makes this
    // vertex the counterpart of vertex 0 at the other end of the leg.
    const Vector3 foot = legs->vertices()[2 * faces];
    EXPECT_NEAR(top.y - foot.y, 50.0f, 1e-3f);
    // tan 30 x 50 is 28.8675, and the negative sign means towards the left of the heading.
    EXPECT_NEAR(foot.x - top.x, -28.8675f, 0.51f) << "the first leg splays left";
}

TEST_F(TrainTest, VehiclesAreSpacedByTheirLengthsBehindTheStart) {
    TrainCreator& track = Track({Straight(200)}, [](TrainCreator& t) {
        t.Train.VaunuCount = 3;
        // Starting halfway leaves 100 units behind the locomotive, so the cars have room on the
        // path and stay visible.
        t.Train.StartSpot01 = 0.5f;
        t.Train.OverridedCarTypes = {0, 2};  // the locomotive's entry is never read; car 2 takes variant 0
    });
    const auto& cars = track.CarTransforms();
    ASSERT_EQ(cars.size(), 3u);
    const auto& at = track.TrainPositions();
    const float locomotive = TrainCreator::CalculateObjectLength(cars[0]->gameObject());
    EXPECT_GT(locomotive, 5.0f);
    EXPECT_FLOAT_EQ(at[0], 0.5f);
    // Positions are fractions of the path, so the locomotive's length in units is divided by the
    // path's total length before it is subtracted.
    EXPECT_NEAR(at[1], 0.5f - locomotive / track.PathTotalLength(), 1e-5f);
    // The override list is indexed by vehicle: entry 1 picks variant 2 for the first car. The list
    // ends there, so the second car falls back to variant 0.
    EXPECT_EQ(cars[1]->gameObject().name(), "TankCar(Clone)");
    EXPECT_EQ(cars[2]->gameObject().name(), "BoxCar(Clone)");
    ExpectNear(cars[0]->Position(), Vector3(0, 0, 100), 1e-2f);
    ExpectNear(cars[0]->Forward(), Vector3(0, 0, 1));
    for (const auto& car : cars)
        EXPECT_TRUE(car->gameObject().activeSelf());

    // From the path's start every vehicle waits hidden at fraction 0.
    TrainCreator& parked = Track(
        {Straight(100)}, [](TrainCreator& t) { t.Train.VaunuCount = 2; }, Vector3(30, 0, 0));
    for (const auto& car : parked.CarTransforms())
        EXPECT_FALSE(car->gameObject().activeSelf());
}

TEST_F(TrainTest, TrainAcceleratesToCruiseAndReachesAPointOnTime) {
    // 100 km/h at 5 m/s2 from the start of a long path: it first moves on the second frame, then reaches
    // 300 m after v/a + (300 - v^2 / 2a) / v seconds.
    TrainCreator& track = Track({Straight(1000)}, [](TrainCreator& t) { t.Train.VaunuCount = 2; });
    // The first frame adds speed, 5 / 60, but leaves the position at exactly 0; movement shows
    // from the second frame.
    Frames(1);
    EXPECT_NEAR(track.Speed(), 5.0f / 60.0f, 1e-4f);
    EXPECT_EQ(track.TrainPositions()[0], 0.0f);
    Frames(1);
    EXPECT_GT(track.TrainPositions()[0], 0.0f);
    EXPECT_FALSE(track.CarTransforms()[0]->gameObject().activeSelf()) << "hidden within 0.001 of the start";
    const float v = 100.0f / 3.6f;
    // Reaching 27.78 m/s takes 5.56 s and covers 77.2 m. The remaining 222.8 m at cruise speed
    // take 8.02 s, so about 13.58 s in all.
    const float expected = v / 5.0f + (300.0f - v * v / 10.0f) / v;
    // Starts at 2 because two frames have already run; the time compared below counts from the
    // first frame. The cap of 6000 turns a train that never arrives into a failed check instead of
    // an endless loop.
    int frames = 2;
    while (track.CarTransforms()[0]->Position().z < 300.0f && frames < 6000) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrameTime, expected, 2.0f * kFrameTime);
    EXPECT_NEAR(track.Speed(), v, 1e-3f);
    EXPECT_TRUE(track.CarTransforms()[0]->gameObject().activeSelf());

    // A checkpoint keeps the train's state; returning to it puts the train back, one step on at the next
    // frame that moves it.
    track.OnCheckpointReached();
    // Read right after the checkpoint call with no frame between them, so this is the position the
    // checkpoint stored.
    const float saved = track.TrainPositions()[0];
    Frames(60);
    EXPECT_GT(track.TrainPositions()[0], saved);
    track.OnCheckpoint();
    // Compared exactly: the stored value is put back as it was, not recomputed.
    EXPECT_EQ(track.TrainPositions()[0], saved);
    Frames(1);
    // One frame at cruise speed is 27.78 / 60 = 0.463 m, or 0.000463 of the 1000 m path. A train
    // that lost its speed at the checkpoint would fall short of this.
    EXPECT_NEAR(track.TrainPositions()[0], saved + v * kFrameTime / track.PathTotalLength(), 1e-5f);
}

TEST_F(TrainTest, BrakingStopsTheTrainNearTheEnd) {
    TrainCreator& track = Track({Straight(300)}, [](TrainCreator& t) {
        t.Train.StopTheTrain = true;
        t.Train.StartSpot01 = 0.3f;
    });
    // From 0.3 the train has 210 m to go, and 20 seconds are enough for it to speed up, brake and
    // come to rest.
    Frames(60 * 20);
    EXPECT_TRUE(track.IsBraking());
    EXPECT_LE(track.Speed(), 0.1f);
    const float stopped = track.TrainPositions()[0];
    // Being slow is not enough: even a small leftover speed would change the position over these
    // 30 frames, and the comparison is exact.
    Frames(30);
    EXPECT_EQ(track.TrainPositions()[0], stopped) << "stopped for good";
}

TEST_F(TrainTest, ATriggeredTrainWaitsForTheBike) {
    TrainCreator& track = Track({Straight(200)}, [](TrainCreator& t) {
        t.Train.StartTrainMethod = TrainCreator::StartMethod::Trigger;
        t.Train.StartSpot01 = 0.2f;
    });
    // Half a second without a trigger must leave the speed at exactly 0, whereas an untriggered
    // start gains speed on its first frame.
    Frames(30);
    EXPECT_EQ(track.Speed(), 0.0f);
    engine::SceneObject& prop = engine::CreateObject("Prop");
    track.ReceiveTrigger(&prop.AddComponent<engine::BoxCollider>());
    Frames(2);
    EXPECT_FALSE(track.IsTriggered()) << "only the bike starts it";

    engine::SceneObject& bike = engine::CreateObject("Bike");
    bike.AddComponent<BikeController>();
    engine::SceneObject& wheel = engine::CreateObject("Wheel");
    // The collider sits on a child while the BikeController is on the parent, so the bike has to
    // be recognised from any of its parts, through the hierarchy.
    wheel.transform().SetParent(&bike.transform(), false);
    track.ReceiveTrigger(&wheel.AddComponent<engine::SphereCollider>());
    // The flag is set within the call itself; movement needs frames, which is why speed is checked
    // only after the next two.
    EXPECT_TRUE(track.IsTriggered());
    Frames(2);
    EXPECT_GT(track.Speed(), 0.0f);
}

TEST_F(TrainTest, ALevelBindsATriggerZoneToTheTrack) {
    // The scene binds ForwardTrigger.ForwardEvent to the track's ReceiveTrigger by name.
    engine::SceneManager::LoadScene("train_trigger");
    // Gives the loaded scene frames to start and build its track before the objects are looked up.
    Frames(2);
    auto* track = engine::FindObjectOfType<TrainCreator>();
    auto* zone = engine::FindObjectOfType<ForwardTrigger>();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(track->IsCreated());
    engine::SceneObject& bike = engine::CreateObject("Bike");
    bike.AddComponent<BikeController>();
    // Goes through the event and not straight to the track, so a binding that failed to resolve
    // would leave the track untriggered.
    zone->ForwardEvent.Invoke(&bike.AddComponent<engine::SphereCollider>());
    EXPECT_TRUE(track->IsTriggered());
}

TEST_F(TrainTest, ContentThatCannotBeBuiltIsReported) {
    // The last field separates two outcomes: some content stops the whole build, while other
    // content only drops the part concerned, with a message, and the track is still created.
    struct Case {
        const char* name;
        std::function<void(TrainCreator&)> configure;
        std::vector<float> heights;
        const char* message;
        bool created;
    };
    const std::vector<Case> cases = {
        {"one ball", {}, {0.0f}, "at least two height control points", false},
        {"no catalogue",
         [](TrainCreator& t) { t.TrainDataTemplate = "templates/none.json"; },
         {0, 0},
         "no TrainData",
         false},
        {"no pieces", [](TrainCreator& t) { t.Path.TrackPieces.clear(); }, {0, 0}, "no length", false},
        {"gauge out of range",
         [](TrainCreator& t) { t.Train.TrainType = static_cast<TrainDataTypes::TrainType>(3); },
         {0, 0},
         "no gauge",
         false},
        {"no vehicles", [](TrainCreator& t) { t.Train.VaunuCount = 0; }, {0, 0}, "no vehicles", true},
        {"car variant out of range",
         [](TrainCreator& t) {
             t.Train.VaunuCount = 2;
             // Entry 0 belongs to the locomotive and is ignored; entry 1 names a variant that does
             // not exist, so vehicle 1 gets no template.
             t.Train.OverridedCarTypes = {0, 9};
         },
         {0, 0},
         "no template for vehicle 1",
         true},
        {"no ditch curve",
         [](TrainCreator& t) { t.Ditch.CreateDitch = true; },
         {0, 0},
         "no profile curve",
         true},
        {"one pillar face",
         [](TrainCreator& t) {
             t.ConcreteStand.CreateConcreteStand = true;
             // The other stand options keep their defaults, so the face count alone is what gets
             // this structure refused.
             t.ConcreteStand.StandFaces = 1;
         },
         {0, 0},
         "two faces or more",
         true},
    };
    // Tracks are 30 long and run along z, so steps of 40 in x keep them apart.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // The capture already exists at this point, which matters because the messages are logged
        // during the build inside this call.
        TrainCreator& track = Track({Straight(30)}, c.configure, Vector3(x += 40.0f, 0, 0), c.heights);
        EXPECT_TRUE(log.Contains(c.message)) << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_EQ(track.IsCreated(), c.created);
        if (!c.created) {
            // Only refused tracks are held to this; the others keep the meshes that could be
            // built.
            EXPECT_EQ(track.CreatedStuffTransform().ChildCount(), 0) << "nothing half made";
        }
    }

    // A piece without length is left out: the next piece goes on from the chain's end, not the origin.
    engine::LogCapture log;
    // Only the two pieces of 20 count, so the path ends at 500 + 40 = 540. The numbers in the
    // messages are the pieces' indices in the authored list.
    TrainCreator& gap =
        Track({Straight(20), Straight(0), Straight(-5), Straight(20)}, {}, Vector3(0, 0, 500));
    EXPECT_TRUE(log.Contains("track piece 1 has no length"));
    EXPECT_TRUE(log.Contains("track piece 2 has no length"));
    ExpectNear(gap.PathPositions().back(), Vector3(0, 0, 540), 1e-2f);
    // A piece too short to sample is one point at its start.
    TrainCreator& tiny = Track({Straight(20), Straight(0.1f)}, {}, Vector3(0, 0, 600));
    EXPECT_TRUE(log.Contains("too short to sample"));
    EXPECT_TRUE(tiny.IsCreated());
}

TEST_F(TrainTest, CarsRunningOffTheEndOfADescendingPathAreHidden) {
    // The balls stand at 0, 50 and 100 along the path, so the descent falls in its second half.
    // The train starts at 90 and soon leaves the end.
    TrainCreator& track = Track({Straight(100)}, [](TrainCreator& t) { t.Train.StartSpot01 = 0.9f; },
                                Vector3::zero(), {0.0f, 0.0f, -40.0f});
    ASSERT_FALSE(track.CarTransforms().empty());
    // Twenty seconds take the locomotive far beyond the end, where it keeps following the slope of
    // the last step, so it sinks below the final ball's -40.
    Frames(60 * 20);
    const engine::Transform& locomotive = *track.CarTransforms()[0];
    EXPECT_LT(locomotive.Position().y, -50.0f) << "on along the last step, downwards";
    EXPECT_FALSE(locomotive.gameObject().activeSelf());
}

TEST_F(TrainTest, CargoTrainsSoundFromTheLocomotiveAndEveryThirdCar) {
    // Placed before the track because the sources are set up during the build: the checks below
    // run without a single frame.
    engine::CreateObject("Sound").AddComponent<SoundController>();
    TrainCreator& cargo = Track({Straight(200)}, [](TrainCreator& t) {
        t.Train.VaunuCount = 7;
        t.Train.StartSpot01 = 0.9f;
    });
    const auto& cars = cargo.CarTransforms();
    ASSERT_EQ(cars.size(), 7u);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const auto sources = cars[i]->gameObject().GetComponents<engine::AudioSource>();
        // Of seven vehicles, number 0 gets two sources, 3 and 6 get one each, and 1, 2, 4 and 5
        // get none. The locomotive is tested first, as 0 is also divisible by three.
        const std::size_t expected = i == 0 ? 2u : i % 3 == 0 ? 1u : 0u;
        // Fatal on mismatch, since the locomotive's two sources are indexed below.
        ASSERT_EQ(sources.size(), expected) << "vehicle " << i;
        for (const engine::AudioSource* s : sources) {
            EXPECT_EQ(s->maxDistance, cargo.TrainData()->AudioclipMaxDistance);
            EXPECT_EQ(s->spatialBlend, 1.0f);
            EXPECT_NE(s->clip, nullptr);
        }
        if (i == 0) {
            EXPECT_FALSE(sources[0]->loop) << "the horn, once";
            EXPECT_TRUE(sources[1]->loop) << "the running loop";
        }
    }
    TrainCreator& coaster = Track(
        {Straight(100)},
        [](TrainCreator& t) {
            t.Train.TrainType = TrainDataTypes::TrainType::RollerCoaster;
            // Four vehicles include number 3, which would carry a source on a cargo train, so the
            // empty lists below come from the train type and not from a train that is too short.
            t.Train.VaunuCount = 4;
            t.Train.StartSpot01 = 0.9f;
        },
        Vector3(30, 0, 0));
    for (const auto& car : coaster.CarTransforms())
        EXPECT_TRUE(car->gameObject().GetComponents<engine::AudioSource>().empty());
}
