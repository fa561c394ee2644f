/*
 * Checks the scene layer from the outside: component searches up and down the object tree, cached
 * component casts, engine subsystems, and project settings parsed from JSON. Tests that create
 * objects first build a local Engine, because CreateObject and the Find functions name no engine
 * and work on the current one. Casts are compared with dynamic_cast as the reference, and settings
 * are tried both with the game's own file and with short texts, good and broken.
 */
#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "tests/engine/scene/probe.h"

using engine::SceneObject;

namespace {

class Marker : public engine::Component {};

TEST(ComponentSearchTest, ChildrenAndParentsWithAndWithoutInactiveOnes) {
    engine::Engine e;
    // Root [Probe] -> Middle (inactive) [Probe, Marker] -> Leaf [Probe]; Root -> Side [Marker]
    SceneObject& root = engine::CreateObject("Root");
    SceneObject& middle = engine::CreateObject("Middle");
    SceneObject& leaf = engine::CreateObject("Leaf");
    SceneObject& side = engine::CreateObject("Side");
    middle.transform().SetParent(root.transform());
    leaf.transform().SetParent(middle.transform());
    side.transform().SetParent(root.transform());
    Probe& rootProbe = root.AddComponent<Probe>();
    Probe& middleProbe = middle.AddComponent<Probe>();
    middle.AddComponent<Marker>();
    Probe& leafProbe = leaf.AddComponent<Probe>();
    Marker& sideMarker = side.AddComponent<Marker>();
    // Leaf is not switched off itself but lies under Middle, so it counts as inactive too. That
    // leaves one active Probe, the root's, for searches without the flag.
    middle.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &rootProbe) << "the object itself comes first";
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &sideMarker) << "the inactive Middle is skipped";
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), middle.GetComponent<Marker>());
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true),
              (std::vector<Probe*>{&rootProbe, &middleProbe, &leafProbe}));
    EXPECT_EQ(root.GetComponentsInChildren<engine::Transform>(true).size(), 4u);

    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), middle.GetComponent<Marker>());
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(true), &leafProbe);
    EXPECT_EQ(leaf.GetComponentsInParent<Probe>(true).size(), 3u);
    EXPECT_EQ(side.GetComponentInParent<Probe>(), &rootProbe);
    // The search starts from an inactive object, so even leaf's own Probe does not count.
    EXPECT_EQ(leafProbe.GetComponentInParent<Probe>(), &rootProbe)
        << "inactive objects on the way are passed over";

    EXPECT_EQ(engine::FindObjectOfType<Marker>(), &sideMarker);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 3u);
    EXPECT_EQ(engine::Find("Leaf"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(engine::Find("Root/Side"), &side);
}

// Types for the cast cache: a plain chain, an interface ahead of the component base (the static downcast
// moves the pointer differently than the dynamic one), and a family of distinct types that share slots.
struct Tappable {
    virtual ~Tappable() = default;
    int taps = 0;
};
class Widget : public engine::Component {};
class Knob : public Widget {};
// Tappable is no Component, so a cast from Component* to it has to know the whole object, and the
// pointer changes on the way because the two parts lie at different addresses.
class TapKnob : public Tappable, public Knob {};
template <int N>
class Filler : public engine::Component {};

template <class T>
void ExpectCastsLikeDynamic(const std::vector<engine::Component*>& all) {
    // Twice: the first pass fills the table, the second reads it.
    for (int pass = 0; pass < 2; ++pass) {
        // The list is walked in full before it is repeated, so types that share a slot can push
        // each other out between the passes and the answers must still be right. Failed casts are
        // covered too, such as Marker to Widget, which gives null.
        for (engine::Component* c : all) {
            EXPECT_EQ(engine::ComponentCast<T>(c), dynamic_cast<T*>(c))
                << typeid(*c).name() << " as " << typeid(T).name() << " in pass " << pass;
        }
    }
}

// The fold over the comma operator adds Filler<0>, Filler<1> and so on in that order, each a type
// of its own.
template <int... N>
void AddFillers(SceneObject& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Filler<N>>(), ...);
}

TEST(ComponentSearchTest, CachedCastsAgreeWithDynamicCast) {
    engine::Engine e;
    SceneObject& o = engine::CreateObject("Widgets");
    o.AddComponent<Widget>();
    o.AddComponent<Knob>();
    TapKnob& tap = o.AddComponent<TapKnob>();
    o.AddComponent<Marker>();
    AddFillers(o, std::make_integer_sequence<int, 40>());
    std::vector<engine::Component*> all;
    for (const auto& c : o.components())
        all.push_back(c.get());
    // dynamic_cast turns null into null, and the cached cast must do the same, with no object to
    // take a type from.
    all.push_back(nullptr);

    ExpectCastsLikeDynamic<Widget>(all);
    ExpectCastsLikeDynamic<Knob>(all);
    ExpectCastsLikeDynamic<TapKnob>(all);
    ExpectCastsLikeDynamic<Tappable>(all);
    ExpectCastsLikeDynamic<engine::Transform>(all);
    ExpectCastsLikeDynamic<Filler<7>>(all);
    EXPECT_EQ(o.GetComponent<Tappable>(), static_cast<Tappable*>(&tap));
    // Knob itself and TapKnob, which derives from it, match; the plain Widget does not, being the
    // base.
    EXPECT_EQ(o.GetComponents<Knob>().size(), 2u);
}

struct Physics : engine::EngineSubsystem {};
struct FancyPhysics : Physics {};

TEST(EngineTest, SubsystemsAreFoundByTheirTypeOrABase) {
    engine::Engine e;
    EXPECT_EQ(engine::Engine::Current(), &e);
    FancyPhysics& fancy = e.AddSubsystem(std::make_unique<FancyPhysics>());
    EXPECT_EQ(e.GetSubsystem<FancyPhysics>(), &fancy);
    // The lookup goes by what the object is, not by the type it was added as, so a FancyPhysics
    // answers for its base.
    EXPECT_EQ(e.GetSubsystem<Physics>(), &fancy);
    EXPECT_EQ(e.GetSubsystem<ProbeSubsystem>(), nullptr);
    {
        // A nested engine becomes the current one while it lives, and its destruction makes e
        // current again.
        engine::Engine inner;
        EXPECT_EQ(engine::Engine::Current(), &inner);
    }
    EXPECT_EQ(engine::Engine::Current(), &e);
}

// A subsystem made on first use while the frame walks the list (a collider created in a physics callback)
// must not break the walk; it joins it.
struct LateSubsystem : engine::EngineSubsystem {
    int renders = 0;
    void Render() override { ++renders; }
};
struct SpawningSubsystem : engine::EngineSubsystem {
    void PhysicsStep(float) override {
        // These additions make the list grow while Frame is walking it, enough that a vector would
        // likely move its storage and leave plain iterators dangling.
        for (int i = 0; i < 8; ++i)
            engine::Engine::Current()->AddSubsystem(std::make_unique<engine::EngineSubsystem>());
        engine::Engine::Current()->GetOrAddSubsystem<LateSubsystem>();
    }
};

TEST(EngineTest, SubsystemsAddedDuringAPhaseJoinTheFrame) {
    engine::Engine e;
    e.AddSubsystem(std::make_unique<SpawningSubsystem>());
    // The physics step comes before Render within a frame, so the newcomer is rendered once in the
    // very frame that made it.
    e.Frame(0.02f);
    LateSubsystem* late = e.GetSubsystem<LateSubsystem>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->renders, 1);
    EXPECT_EQ(&e.GetOrAddSubsystem<LateSubsystem>(), late) << "made once";
}

TEST(ProjectSettingsTest, TheGamesSettingsFileHoldsLayersTagsScenesAndQuality) {
    const auto s = engine::ProjectSettings::LoadFile(std::string(TB_CONTENT_DIR) + "/project.json");
    ASSERT_TRUE(s.has_value());
    const std::pair<int, const char*> layers[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},
        {5, "UI"},      {6, "NoWheelRay"},    {7, "Train"},          {8, "Bike"},
        {9, "Trash"},   {10, "Props"},        {11, "Ghost"},         {12, "MovingPlatform"}};
    for (const auto& [index, name] : layers) {
        EXPECT_EQ(s->LayerToName(index), name);
        EXPECT_EQ(s->NameToLayer(name), index);
    }
    EXPECT_EQ(s->LayerToName(3), "");
    EXPECT_EQ(s->NameToLayer(""), -1);
    EXPECT_TRUE(s->LayersCollide(8, 12));
    for (const char* tag :
         {"Untagged", "killzone", "deadly", "checkpoint", "goal", "water", "waitForBikeTouch", "movetrigger",
          "car", "chasecar", "Train", "spikes", "circlesaw", "skybox", "Player", "MainCamera"}) {
        EXPECT_TRUE(s->HasTag(tag)) << tag;
    }
    ASSERT_EQ(s->buildScenes.size(), 4u);
    EXPECT_EQ(s->BuildIndexOf("boot"), 0);
    EXPECT_EQ(s->BuildIndexOf("controllers"), 1);
    EXPECT_EQ(s->BuildIndexOf("menu"), 2);
    EXPECT_EQ(s->BuildIndexOf("endcelebration"), 3);
    EXPECT_EQ(s->levelSceneFolder, "scenes/levels");
    // 0 without shadows, 2 with shadows in a level, 3 with shadows in the menu.
    ASSERT_GE(s->qualityLevels.size(), 4u);
    EXPECT_FALSE(s->qualityLevels[0].shadows);
    EXPECT_TRUE(s->qualityLevels[2].shadows);
    EXPECT_TRUE(s->qualityLevels[3].shadows);
    EXPECT_EQ(s->fixedTimestep, 0.02f);
}

TEST(ProjectSettingsTest, CollisionMatrixAndBadFiles) {
    engine::LogCapture log;
    // The position in the list is the layer number: Bike is 8 and Ghost 11. Ignored pairs may be
    // given by name or by number, hold in both directions, and may pair a layer with itself.
    const auto s = engine::ProjectSettings::Parse(
        R"({"layers": ["Default", "", "", "", "", "", "", "", "Bike", "", "", "Ghost"],
            "layerCollisionIgnore": [["Bike", "Ghost"], [3, 3]]})",
        "test");
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->LayersCollide(8, 11));
    EXPECT_FALSE(s->LayersCollide(11, 8));
    EXPECT_FALSE(s->LayersCollide(3, 3));
    EXPECT_TRUE(s->LayersCollide(8, 8));
    {
        engine::Engine e(engine::EngineConfig{"", *s});
        EXPECT_EQ(engine::LayerMask::NameToLayer("Ghost"), 11);
        // Bits 0 and 8 give 1 + 256 = 257; the unknown name adds no bit.
        EXPECT_EQ(engine::LayerMask::GetMask({"Default", "Bike", "Nope"}), (1u << 0) | (1u << 8));
    }

    // From the top: cut-off JSON, a list where an object is needed, a layer that is not a string,
    // an unknown layer name, a build scene with just a name, a time step of zero, and a string in
    // place of a list.
    const char* bad[] = {"{",
                         "[]",
                         R"({"layers": [1]})",
                         R"({"layerCollisionIgnore": [["Bike", "Nope"]]})",
                         R"({"scenes": {"build": [{"name": "x"}]}})",
                         R"({"time": {"fixedTimestep": 0}})",
                         R"({"tags": "goal"})"};
    for (const char* text : bad) {
        // Without this the message of an earlier text would satisfy the check for a later one.
        log.Clear();
        EXPECT_FALSE(engine::ProjectSettings::Parse(text, "bad.json").has_value()) << text;
        EXPECT_TRUE(log.Contains("Project settings 'bad.json'")) << text;
    }
    EXPECT_FALSE(engine::ProjectSettings::LoadFile("/nonexistent/project.json").has_value());
}

}  // namespace
