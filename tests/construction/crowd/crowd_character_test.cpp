// Spectators: baked clip playback, the start-up by gender, looks, turning to the bike, accessories, the
// shipped figures, and authored data outside the figure's limits.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "construction/crowd/crowd_character.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "tests/construction/construction_fixture.h"

using engine::Quaternion;
using engine::Vector3;
using Track = CrowdCharacter::Transformation;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Times and positions are matched by index: positions[i] is the pose at times[i]. LocalRotations
// stays empty, so the track moves its part without turning it.
Track Positions(std::string target, std::vector<float> times, std::vector<Vector3> positions) {
    Track t;
    t.Target = std::move(target);
    t.TimeStamps = std::move(times);
    t.LocalPositions = std::move(positions);
    return t;
}

// The counterpart of Positions for turning a part; here LocalPositions stays empty.
Track Rotations(std::string target, std::vector<float> times, std::vector<Quaternion> rotations) {
    Track t;
    t.Target = std::move(target);
    t.TimeStamps = std::move(times);
    t.LocalRotations = std::move(rotations);
    return t;
}

}  // namespace

class CrowdTest : public ConstructionTest {
protected:
    // A male figure: Model with BodyUpper (and Head) and BodyLower, playing one clip of the given tracks.
    CrowdCharacter& Figure(std::vector<Track> tracks,
                           const std::function<void(CrowdCharacter&)>& configure = {},
                           Vector3 position = {}) {
        // The figure is assembled while inactive, so that it starts with its parts, clips and
        // settings complete.
        engine::SceneObject& root = Inactive("Figure", position);
        engine::SceneObject& model = engine::CreateObject("Model");
        model.transform().SetParent(&root.transform(), false);
        for (const char* part : {"BodyLower", "BodyUpper"}) {
            engine::SceneObject& o = engine::CreateObject(part);
            o.transform().SetParent(&model.transform(), false);
        }
        engine::SceneObject& head = engine::CreateObject("Head");
        // The head hangs under BodyUpper and so follows it. With the offsets below it stands 1.6
        // above the figure's root, and tracks still find it by its bare name.
        head.transform().SetParent(model.transform().Find("BodyUpper"), false);
        head.transform().SetLocalPosition(Vector3(0, 0.6f, 0));
        model.transform().Find("BodyUpper")->SetLocalPosition(Vector3(0, 1, 0));
        CrowdCharacter& figure = root.AddComponent<CrowdCharacter>();
        // Gender, starting time and size are random unless switched off, and each would make the
        // poses and frame counts below unpredictable.
        figure.UseRandomGender = false;
        figure.RandomizeAnimationTime = false;
        figure.UseRandomSize = false;
        figure.Clips = {"Clip"};
        // One baked clip holding all the given tracks, matching the single name in Clips.
        figure.Transformations = {{std::move(tracks)}};
        // Runs after the defaults and before the figure is enabled, so a test can override any of
        // them.
        if (configure) configure(figure);
        root.SetActive(true);
        return figure;
    }
};

TEST_F(CrowdTest, KeysPlayLinearlyAndEachTrackLoopsOverItsOwnLength) {
    const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 0, 90);
    CrowdCharacter& figure =
        Figure({Positions("BodyLower", {0, 0.5f, 1}, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}),
                Rotations("Head", {0, 2}, {a, b}),
                Positions("Model", {0, 0.5f, 0.5f, 1}, {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {5, 0, 0}})});
    Frames(2);
    ASSERT_TRUE(figure.IsInitialized()) << "a male figure starts a frame after creation";
    // 1.25 s: the first track is half way between keys 0 and 1 (t = 0.25); the second a quarter of the
    // way to its second key (normalised linear blend); the third, between keys that share a time, at the
    // earlier key once past it.
    const float elapsed = figure.Timer();
    // 1.25 s is 75 frames from zero, less those already played. Rounding keeps a quotient a hair
    // under a whole number from losing a frame.
    Frames(static_cast<int>(std::lround((1.25f - elapsed) / kFrameTime)));
    ASSERT_NEAR(figure.Timer(), 1.25f, 1e-3f);
    engine::Transform& root = figure.transform();
    // 1.25 s into a track one second long is 0.25 s after the wrap, halfway to the key at 0.5
    // where y is 1. The wide tolerance covers the small error of the timer.
    ExpectNear(root.Find("Model/BodyLower")->LocalPosition(), Vector3(0, 0.5f, 0), 1e-2f);
    // This track is 2 s long and hasn't wrapped: 1.25 / 2 = 0.625 of the way to the second key.
    // Had it shared the first track's length, it would be back at 0.25 s.
    ExpectNear(root.Find("Model/BodyUpper/Head")->LocalRotation() * Vector3::right(),
               Quaternion::Lerp(a, b, 1.25f / 2.0f) * Vector3::right(), 1e-2f);
    // A key's own time still belongs to the step before it, so 0.5 gives 0. Past it, the later of
    // the two keys at 0.5 starts the step, which avoids a step of no duration. A time beyond the
    // end gives the last key that has a successor.
    EXPECT_EQ(CrowdCharacter::GetStartIndex(0.5f, figure.Transformations[0].Transformations[2]), 0);
    EXPECT_EQ(CrowdCharacter::GetStartIndex(0.9f, figure.Transformations[0].Transformations[2]), 2);
    EXPECT_EQ(CrowdCharacter::GetStartIndex(3.0f, figure.Transformations[0].Transformations[2]), 2);
}

TEST_F(CrowdTest, AFemaleFigureSwapsItsModelAndStartsTwoFramesLater) {
    CrowdCharacter& figure = Figure({Positions("BodyUpper", {0}, {{0, 0.9f, 0}})}, [](CrowdCharacter& f) {
        f.IsMale = false;
        f.FemaleModel = "templates/crowd/spectator_female.json";
    });
    Frames(2);
    // Two frames are enough for a male figure, so a female one that is ready here would have
    // skipped the model swap.
    EXPECT_FALSE(figure.IsInitialized());
    Frames(1);
    ASSERT_TRUE(figure.IsInitialized());
    // One child means that the male model is gone and not just hidden. The clone has to bring the
    // same part names, since the tracks look their targets up by name.
    ASSERT_EQ(figure.transform().ChildCount(), 1);
    EXPECT_EQ(figure.transform().GetChild(0)->gameObject().name(), "Model(Clone)");
    EXPECT_NE(figure.transform().Find("Model(Clone)/BodyUpper/Head"), nullptr);
}

TEST_F(CrowdTest, TheUpperBodyTurnsToTheBikeOnceItIsSet) {
    engine::SceneObject& controllers = engine::CreateObject("Controllers");
    LevelController& level = controllers.AddComponent<LevelController>();
    CrowdCharacter& figure = Figure({Positions("BodyLower", {0}, {{0, 0, 0}})});
    Frames(2);
    EXPECT_FALSE(figure.IsLookingAtBike()) << "no bike yet";

    engine::SceneObject& bike = engine::CreateObject("Bike");
    level.DEBUG_SetPlayer(bike.AddComponent<BikeController>());
    // No frame runs in between: the answer follows the level's player at once, although the figure
    // started without a bike.
    ASSERT_TRUE(figure.IsLookingAtBike());
    engine::Transform& upper = *figure.transform().Find("Model/BodyUpper");
    // 0.2 away horizontally is too near to turn to; 1 away it faces the bike, whatever the height.
    bike.transform().SetPosition(upper.Position() + Vector3(0.2f, 5, 0));
    Frames(1);
    // The bike is 5 m above but only 0.2 to the side. Nearness is judged in the plan alone, so the
    // body keeps its forward direction.
    ExpectNear(upper.Forward(), Vector3::forward());
    bike.transform().SetPosition(upper.Position() + Vector3(1, -3, 0));
    Frames(1);
    // One frame completes the turn, and the forward direction stays level although the bike is 3 m
    // lower.
    ExpectNear(upper.Forward(), Vector3::right());

    // A figure whose authored setting says not to keeps its pose.
    CrowdCharacter& still = Figure(
        {Positions("BodyLower", {0}, {{0, 0, 0}})}, [](CrowdCharacter& f) { f.LookAtPlayerBike = false; },
        Vector3(5, 0, 0));
    Frames(2);
    EXPECT_FALSE(still.IsLookingAtBike());
}

TEST_F(CrowdTest, ShippedSpectatorsDressUpAndStartOutOfStep) {
    engine::LogCapture log;
    const engine::Template* spectator = engine::LoadTemplate("templates/crowd/spectator.json");
    ASSERT_NE(spectator, nullptr);
    std::vector<CrowdCharacter*> figures;
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject& copy =
            engine::Instantiate(*spectator, Vector3(static_cast<float>(i), 0, 0), Quaternion::identity());
        figures.push_back(copy.GetComponent<CrowdCharacter>());
    }
    // Long enough for both kinds, as a female figure needs three frames to start.
    Frames(4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    int females = 0;
    for (CrowdCharacter* f : figures) {
        ASSERT_TRUE(f->IsInitialized());
        // The clone's name is how a swapped, female model is recognised from outside.
        females += f->transform().Find("Model(Clone)") != nullptr ? 1 : 0;
        const float scale = f->transform().LocalScale().x;
        EXPECT_GE(scale, 0.9f);
        EXPECT_LE(scale, 1.1f);
        const auto renderers = f->gameObject().GetComponentsInChildren<engine::MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        const engine::Material* material = renderers.front()->material();
        const float offset = material->GetTextureOffset("_MainTex").x;
        // The offset picks one of four columns a quarter of the texture wide. Multiples of 0.25
        // are exact in floating point, so the remainder can be compared with zero directly.
        EXPECT_EQ(std::fmod(offset, 0.25f), 0.0f);
        // With a shared material, giving one spectator its look would change the others too.
        for (const engine::MeshRenderer* r : renderers)
            EXPECT_EQ(r->HasMaterialInstance(), true) << "each renderer its own material";
        EXPECT_NE(material->GetColor("_PartsColorG").a, 0.0f);
    }
    // The draw is random, so the test asks only that both kinds occur among the eight and not how
    // many of each there are.
    EXPECT_GT(females, 0);
    EXPECT_LT(females, 8);
    // Both have run the same number of frames, so unequal timers can only come from different
    // starting times.
    EXPECT_NE(figures[0]->Timer(), figures[1]->Timer()) << "clips start at random times";
}

TEST_F(CrowdTest, AccessoriesShowByTheirOdds) {
    std::vector<engine::SceneObject*> hats;
    int shown = 0;
    engine::LogCapture log;
    for (int i = 0; i < 400; ++i) {
        engine::SceneObject& figure = Inactive("Figure");
        engine::SceneObject& hat = engine::CreateObject("Hat");
        hat.transform().SetParent(&figure.transform(), false);
        auto& handler = figure.AddComponent<CrowdCharacterAccessoriesHandler>();
        // The second entry refers to no object. It has to be reported by its index, once for each
        // figure, without stopping the first entry from being handled.
        handler.Accessories = {{engine::Ref<engine::SceneObject>(&hat), 0.25f}, {{}, 0.5f}};
        figure.SetActive(true);
        // Read straight after enabling, with no frame in between: the choice is made when the
        // figure is enabled.
        shown += hat.activeSelf() ? 1 : 0;
    }
    // The number is the chance of staying hidden, so 0.25 shows the hat on 75% of the figures.
    // With 400 draws the standard deviation is about 0.022, so 0.07 allows a little over three of
    // them.
    EXPECT_NEAR(shown / 400.0, 0.75, 0.07) << "odds 0.25: three figures out of four";
    EXPECT_EQ(log.Count("Accessory 1 is null!!!!"), 400u);
}

TEST_F(CrowdTest, AuthoredDataOutsideTheLimitsIsGuarded) {
    engine::LogCapture log;
    // No baked clips: the figure stays still.
    CrowdCharacter& none = Figure({}, [](CrowdCharacter& f) { f.Transformations.clear(); });
    Frames(2);
    EXPECT_TRUE(log.Contains("Animations not set!!!!"));
    // A male figure with a clip would be ready after two frames; without one it never starts.
    EXPECT_FALSE(none.IsInitialized());

    // A track naming no part, keys without poses and keys spanning no time.
    CrowdCharacter& odd = Figure(
        {Positions("Tail", {0, 1}, {{0, 0, 0}, {0, 1, 0}}), Positions("BodyLower", {0, 1}, {{0, 0, 0}}),
         Positions("Head", {0, 0}, {{0, 2, 0}, {0, 3, 0}})},
        [](CrowdCharacter& f) {
            f.Clips = {"A", "B", "C"};  // more source clips than baked ones
            f.UseRandomSkinColor = true;
            f.SkinColors.clear();  // an empty palette
            f.SkinColor = engine::Color(0.5f, 0.4f, 0.3f, 1);
        },
        Vector3(3, 0, 0));
    Frames(10);
    ASSERT_TRUE(odd.IsInitialized());
    // Three names but one baked clip: an index drawn from the names could point past the baked
    // data, so it has to stay 0.
    EXPECT_EQ(odd.ClipIndex(), 0);
    EXPECT_TRUE(log.Contains("names no part"));
    EXPECT_TRUE(log.Contains("keys without poses"));
    // Both of the head's keys are at time 0, so its track has no length to loop over. The figure
    // holds the first key instead of dividing by zero.
    ExpectNear(odd.transform().Find("Model/BodyUpper/Head")->LocalPosition(), Vector3(0, 2, 0));
    EXPECT_FALSE(log.Contains("hei!")) << "an empty palette falls back to the fixed colour";
}

TEST_F(CrowdTest, BillboardsFaceTheMainCamera) {
    engine::SceneObject& sprite = Inactive("Sprite", Vector3(0, 1, 0));
    sprite.AddComponent<BillboardingSprite>();
    sprite.SetActive(true);
    Frames(1);
    // The sprite has to get through a frame without a camera, and then find the one that appears
    // after it was enabled.
    ExpectNear(sprite.transform().Forward(), Vector3::forward());  // no camera, no turn
    engine::SceneObject& camera = engine::CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition(Vector3(10, 1, 0));
    Frames(1);
    // The camera is 10 m along +x at the sprite's own height, so facing it means looking along +x.
    ExpectNear(sprite.transform().Forward(), Vector3::right());
}
