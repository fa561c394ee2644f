/*
 * Loads a controller from a content file through a reflected component field, as authored data
 * would, then plays it. Setting the field reads the controller and its clips, and problems are
 * logged along the way. The engine's frames then drive the animator, which writes a child's scale,
 * a reflected float on the receiver, and calls the receiver's methods by name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

class AnimTestStar : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    engine::AnimationCurve pop;  // authored curve field
    float glow = 0.0f;           // animated through its reflected field
    void LaunchNextStar() { calls.push_back("LaunchNextStar"); }
    void OnStarLanded(int n) { calls.push_back("OnStarLanded " + std::to_string(n)); }
};
// Clips and events reach members by their reflected names, so a member left out here could not be
// animated or called.
REFLECT(AnimTestStar, FIELD(pop), FIELD(glow), METHOD(LaunchNextStar), METHOD(OnStarLanded));

namespace engine {
namespace {

// The fields set here hold file names and curve keys, not scene objects, so resolving to null is
// enough.
class NoRefs final : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

TEST(AnimatorContent, ControllerAndClipFilesLoadThroughTheAuthoredField) {
    Engine engine;
    engine.AddSubsystem(std::make_unique<AnimationSystem>());
    SceneObject& star = CreateObject("Star");
    SceneObject& icon = CreateObject("Icon");
    icon.transform().SetParent(star.transform());
    auto& receiver = star.AddComponent<AnimTestStar>();
    auto& animator = star.AddComponent<Animator>();

    // The capture must exist before SetField, because the messages counted below are logged while
    // the controller loads.
    LogCapture log;
    NoRefs ctx;
    ASSERT_TRUE(TypeRegistry::Instance().SetField(animator, "controller",
                                                  nlohmann::json("anim-test/star.controller.json"), ctx))
        << ctx.error;
    ASSERT_TRUE(
        TypeRegistry::Instance().SetField(receiver, "pop", nlohmann::json::parse("[[0, 1], [1, 3]]"), ctx))
        << ctx.error;
    EXPECT_FLOAT_EQ(receiver.pop.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(log.Count("anim-test/no-such.clip.json"), 2u)
        << "the missing clip, and the controller naming it";
    EXPECT_EQ(log.Count("anim-test/star.controller.json"), 1u);

    engine.Frame(0.125f);
    EXPECT_EQ(icon.transform().LocalScale().x, 0.0f);
    animator.SetTrigger("appear");
    // Five frames of 0.125 s give 0.625 s, enough for the scale, the glow and both events to reach
    // their final state.
    for (int i = 0; i < 5; ++i)
        engine.Frame(0.125f);
    EXPECT_FLOAT_EQ(icon.transform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(receiver.glow, 3.0f);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"LaunchNextStar", "OnStarLanded 1"}));
}

}  // namespace
}  // namespace engine
