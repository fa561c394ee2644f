// The authoring builders made in code: the rope's control points, line and colliders and the settings it
// refuses, the trail's section rule and toggles, weighted decorations and the road record's scales.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "construction/authoring/decoration_spawner.h"
#include "construction/authoring/level_trail_creator.h"
#include "construction/authoring/road_creator.h"
#include "construction/authoring/rope_creator.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reading a record needs a context to look up objects. The fields read here are plain numbers, so
// one that finds nothing is enough.
class NoObjects : public engine::ReadContext {
public:
    engine::SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

}  // namespace

class AuthoringBuildersTest : public ConstructionTest {
protected:
    // A rope with its ends, inner points and collider holder as children, and a line renderer.
    RopeCreator& Rope(Vector3 start, Vector3 end) {
        engine::SceneObject& o = engine::CreateObject("Rope");
        o.AddComponent<engine::LineRenderer>();
        RopeCreator& rope = o.AddComponent<RopeCreator>();
        auto child = [&o](const char* name, Vector3 p) {
            engine::SceneObject& c = engine::CreateObject(name);
            c.transform().SetParent(&o.transform(), false);
            c.transform().SetPosition(p);
            return engine::Ref<engine::Transform>(&c.transform());
        };
        rope.StartTransform = child("Start", start);
        rope.EndTransform = child("End", end);
        // The inner points start on top of the ends, so a call that places them visibly moves them
        // and a refused call can be seen to leave them alone.
        rope.AdditionalControlPoints = {child("Inner1", start), child("Inner2", end)};
        rope.ColliderTransform = child("Colliders", {});
        return rope;
    }
};

TEST_F(AuthoringBuildersTest, RopeSagsBetweenItsEnds) {
    // Across a level span of 10 the inner points belong at 0.2 and 0.8 of the way, which is x = 2
    // and x = 8, each 5 below the straight line between the ends.
    RopeCreator& level = Rope({0, 10, 0}, {10, 10, 0});
    ASSERT_TRUE(level.SetControlPoints());
    ExpectNear(level.InnerPoint(0), {2, 5, 0});
    ExpectNear(level.InnerPoint(1), {8, 5, 0});
    ExpectNear(level.AdditionalControlPoints[1]->Position(), {8, 5, 0});

    // Dropping one unit per unit of span: the low point moves towards the lower end.
    RopeCreator& steep = Rope({0, 20, 0}, {10, 10, 0});
    // With a slope of one down, both fractions shrink by 0.15, to 0.05 and 0.65. The straight line
    // is at heights 19.5 and 13.5 there, and the sag of 5 is taken off those.
    ASSERT_TRUE(steep.SetControlPoints());
    ExpectNear(steep.InnerPoint(0), Vector3(0.5f, 19.5f, 0) - Vector3(0, 5, 0));
    ExpectNear(steep.InnerPoint(1), Vector3(6.5f, 13.5f, 0) - Vector3(0, 5, 0));

    ASSERT_TRUE(level.SetLineRenderer());
    const auto* line = level.GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->positionCount(), 15);
    ExpectNear(line->positions().front(), {0, 10, 0});
    ExpectNear(line->positions().back(), {10, 10, 0});

    level.AddCollider = true;
    ASSERT_TRUE(level.AddColliders());
    const int boxes = level.ColliderTransform->ChildCount();
    // More boxes than the 15 line points: the colliders follow the curve more finely than the
    // drawn line does.
    EXPECT_GT(boxes, 20);
    for (int i = 0; i < boxes; ++i) {
        const engine::Transform& box = *level.ColliderTransform->GetChild(i);
        EXPECT_EQ(box.gameObject().name(), "kollideri");
        EXPECT_NE(box.gameObject().GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NEAR(box.LocalScale().x, level.Width, 1e-5f);
    }
    // Again: the old boxes go first.
    ASSERT_TRUE(level.AddColliders());
    EXPECT_EQ(level.ColliderTransform->ChildCount(), boxes);
    // With the flag off the call still succeeds, and it removes the boxes made earlier instead of
    // leaving them.
    level.AddCollider = false;
    ASSERT_TRUE(level.AddColliders());
    EXPECT_EQ(level.ColliderTransform->ChildCount(), 0);
}

TEST_F(AuthoringBuildersTest, RopeRefusesSpansAndPointCountsItCannotDraw) {
    // The two steps refuse for different reasons. Control points need a horizontal distance, while
    // the line needs enough points, and 0.9 points for length 3 at accuracy 0.2 means 1.5 points
    // per unit at accuracy 1. The rope straight up, 5 long, therefore fails the first and passes
    // the second; the one 0.5 long gets 0.75 points and fails both.
    struct Case {
        Vector3 end;
        float accuracy;
        bool controlPoints, line;
    } cases[] = {
        {{0, 5, 0}, 1.0f, false, true},      // straight above: no horizontal span at all
        {{0.5f, 0, 0}, 1.0f, false, false},  // below 1 apart, and too few line points
        {{3, 0, 0}, 0.2f, true, false},      // 0.9 line points
        {{3, 0, 0}, 0.0f, true, false},      // none
        {{3, 0, 0}, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        RopeCreator& rope = Rope({0, 0, 0}, c.end);
        rope.RopeAccuracy = c.accuracy;
        // Remembered so that a refusal can be shown to leave the inner point where it was.
        const Vector3 inner = rope.AdditionalControlPoints[0]->Position();
        std::string why;
        EXPECT_EQ(rope.SetControlPoints(&why), c.controlPoints) << c.end.x << " " << c.end.y;
        if (!c.controlPoints) {
            EXPECT_NE(why.find("apart horizontally"), std::string::npos) << why;
            ExpectNear(rope.AdditionalControlPoints[0]->Position(), inner);
        }
        // Cleared so that a reason left by the first call cannot satisfy the check on the second.
        why.clear();
        EXPECT_EQ(rope.SetLineRenderer(&why), c.line) << c.end.x << " accuracy " << c.accuracy;
        if (!c.line) {
            EXPECT_NE(why.find("line points"), std::string::npos) << why;
        }
        // Checked after refusals too: a slope taken over a horizontal span of zero would put
        // infinities or NaN into the line.
        for (const Vector3& p : rope.GetComponent<engine::LineRenderer>()->positions())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(AuthoringBuildersTest, RopeLineKeepsTheMeshColliderMesh) {
    RopeCreator& rope = Rope({0, 0, 0}, {10, 0, 0});
    auto& collider = rope.gameObject().AddComponent<engine::MeshCollider>();
    auto mesh = std::make_shared<engine::MeshData>();
    // A single triangle whose three vertices tell it apart from a mesh made out of the rope's
    // line.
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 2};
    collider.SetSharedMesh(mesh);
    ASSERT_TRUE(rope.SetLineRenderer());
    ASSERT_NE(collider.SharedMesh(), nullptr);
    EXPECT_EQ(collider.SharedMesh()->vertices.size(), 3u);
}

TEST_F(AuthoringBuildersTest, TrailAddsSectionsAtDistanceAndTurn) {
    engine::SceneObject& o = engine::CreateObject("Trail");
    engine::SceneObject& holder = engine::CreateObject("TrailMesh");
    holder.transform().SetParent(&o.transform(), false);
    LevelTrailCreator& trail = o.AddComponent<LevelTrailCreator>();
    trail.CreatedStuffParent = engine::Ref<engine::Transform>(&holder.transform());
    const Vector3 up = Vector3::up();
    // A vector half a unit long in the ground plane, turned by the given angle: (0.5, 0, 0) at 0
    // degrees. It serves as the sideways direction of a section.
    auto turned = [](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return Vector3(std::cos(r), 0, std::sin(r)) * 0.5f;
    };
    // The first call opens a strip and lays a section at once, with nothing to compare it to; a
    // section is two vertices.
    trail.UpdateMesh({0, 0, 0}, up, turned(0));
    ASSERT_NE(trail.Strip(), nullptr);
    EXPECT_EQ(static_cast<int>(trail.Strip()->Vertices.size()), 2);
    // Distance and turn must both be enough. This call turns 5 degrees but moves only 0.8, the
    // next moves 1.5 but turns only 1 degree, and neither adds vertices.
    trail.UpdateMesh({0, 0, 0.8f}, up, turned(5));  // too near
    EXPECT_EQ(static_cast<int>(trail.Strip()->Vertices.size()), 2);
    trail.UpdateMesh({0, 0, 1.5f}, up, turned(1));  // far enough, but hardly turned
    EXPECT_EQ(static_cast<int>(trail.Strip()->Vertices.size()), 2);
    trail.CreateMesh();
    EXPECT_EQ(trail.StripsMade(), 0) << "one section is no strip";

    trail.UpdateMesh({0, 0, 3.0f}, up, turned(5));
    trail.UpdateMesh({0, 0, 4.5f}, up, turned(10));
    // Two sections from the two calls above. The lone section from before CreateMesh is not
    // carried over, or the count would be 6.
    EXPECT_EQ(static_cast<int>(trail.Strip()->Vertices.size()), 4);
    trail.CreateMesh();
    EXPECT_EQ(trail.StripsMade(), 1);
    // Making the mesh closes the strip, so there is none until another update opens one.
    EXPECT_EQ(trail.Strip(), nullptr);
    ASSERT_EQ(holder.transform().ChildCount(), 1);
    EXPECT_EQ(holder.transform().GetChild(0)->gameObject().name(), "Polku");

    // The path starts switched on and each position flips it: on at 0.1, off at 0.4 after one
    // flip, on again at 0.8 after two. Exactly at 0.2 the flip has not yet happened.
    trail.TogglePositions01 = {0.2f, 0.6f};
    for (auto [at, on] : {std::pair{0.1f, true}, {0.2f, true}, {0.4f, false}, {0.8f, true}})
        EXPECT_EQ(trail.IsPathOn(at), on) << at;
}

TEST_F(AuthoringBuildersTest, DecorationsDrawnByWeight) {
    engine::SceneObject& o = engine::CreateObject("Spawner");
    DecorationSpawner& spawner = o.AddComponent<DecorationSpawner>();
    spawner.Decorations.resize(2);
    spawner.Decorations[0].Weight = 1.0f;
    spawner.Decorations[1].Weight = 3.0f;
    // A fixed seed makes the draws the same on each run.
    engine::Random::InitState(7);
    int second = 0;
    for (int i = 0; i < 4000; ++i)
        second += spawner.GetWeightedIndex() == 1 ? 1 : 0;
    // The expected share is 3 / (1 + 3) = 0.75. Over 4000 draws its standard deviation is about
    // 0.007, so 0.03 leaves ample room.
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
    spawner.Decorations[0].Weight = 0.0f;
    spawner.Decorations[1].Weight = 0.0f;
    EXPECT_EQ(spawner.GetWeightedIndex(), 1) << "nothing exceeds a zero total: the last";

    // Heights are ignored: the second decoration is 2.5 away on the ground, less than the radii 1
    // + 2, though over 8 away in space. The first is far off, so the search must go past it.
    // Below, a distance of exactly 3 equals the sum of the radii and is not too close.
    EXPECT_TRUE(DecorationSpawner::IsTooClose({0, 5, 0}, 1.0f, {{10, 0, 0}, {2.5f, -3, 0}}, {1.0f, 2.0f}));
    EXPECT_FALSE(DecorationSpawner::IsTooClose({0, 0, 0}, 1.0f, {{3, 0, 0}}, {2.0f}));
}

TEST_F(AuthoringBuildersTest, RoadObjectWithoutScalesReadsAsUnitScale) {
    NoObjects context;
    RoadCreator::RoadObject flat;
    // Three zeros are taken as a record without scales, and each becomes 1.
    ASSERT_TRUE(engine::FieldTraits<RoadCreator::RoadObject>::Read(
        flat, nlohmann::json{{"TemplateScalesX", 0}, {"TemplateScalesY", 0}, {"TemplateScalesZ", 0}},
        context));
    EXPECT_EQ(flat.TemplateScalesX, 1.0f);
    EXPECT_EQ(flat.TemplateScalesY, 1.0f);
    EXPECT_EQ(flat.TemplateScalesZ, 1.0f);
    RoadCreator::RoadObject tall;
    // One scale other than zero is enough to keep the record as written, so Y stays 0 here: the
    // choice is made for the whole record and not axis by axis.
    ASSERT_TRUE(engine::FieldTraits<RoadCreator::RoadObject>::Read(
        tall, nlohmann::json{{"TemplateScalesX", 2}, {"TemplateScalesY", 0}}, context));
    EXPECT_EQ(tall.TemplateScalesX, 2.0f);
    EXPECT_EQ(tall.TemplateScalesY, 0.0f);
}
