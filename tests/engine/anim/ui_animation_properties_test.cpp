/*
 * Plays a JSON-defined controller on a UI panel and checks that its curves write the group alpha
 * and image colour while their state is active, and that the starting values return once a state
 * without curves takes over.
 */
#include "engine/anim/ui_animation_properties.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

TEST(UiAnimationProperties, ClipsDriveGraphicColourAndGroupAlphaWithRestValues) {
    RegisterUiAnimationProperties();
    Engine engine;
    engine.AddSubsystem(std::make_unique<AnimationSystem>());
    SceneObject& panel = CreateObject("Panel");
    auto& group = panel.AddComponent<CanvasGroup>();
    SceneObject& icon = CreateObject("Icon");
    icon.transform().SetParent(panel.transform());
    auto& image = icon.AddComponent<Image>();
    image.color = Color(1, 0.5f, 0, 1);
    auto& animator = panel.AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "Idle", "type": "Trigger"}],
      "layers": [{"states": [
        {"name": "Fade", "clip": {"length": 1, "curves": [
          {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
          {"path": "Icon", "component": "Image", "property": "color.a", "keys": [[0, 0.25]]}]}},
        {"name": "Still", "clip": {"length": 1}}],
        "anyStateTransitions": [{"to": "Still", "conditions": [{"parameter": "Idle"}]}]}]})"),
                                                        "anim-test/fade.json", nullptr));
    // The alpha curve falls in a straight line from 1 to 0 over one second, so it reads 0.75 at
    // 0.25 s. The colour curve has a single key and holds 0.25.
    engine.Frame(0.25f);
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
    EXPECT_EQ(image.color, Color(1, 0.5f, 0, 0.25f)) << "only the alpha channel is driven";
    // Had the fade gone on, alpha would be 0.625 at 0.375 s; a value of 1 shows that the new state
    // took over within this frame.
    animator.SetTrigger("Idle");
    engine.Frame(0.125f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(image.color, Color(1, 0.5f, 0, 1));
}

}  // namespace
}  // namespace engine
