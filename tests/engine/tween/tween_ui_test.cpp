/*
 * Checks that UI tweens fade a canvas group, tint and fade an image, and end when their object is
 * destroyed.
 */
#include "engine/tween/tween_ui.h"

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

TEST(TweenUi, FadesGroupsAndTintsGraphicsUntilTheWidgetIsGone) {
    Engine engine;
    engine.AddSubsystem(std::make_unique<TweenManager>());
    SceneObject& panel = CreateObject("Panel");
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& image = panel.AddComponent<Image>();
    TweenUI::Alpha(group, 0.0f, 0.5f);
    TweenUI::ColorTo(image, Color(0, 0, 1, 1), 0.5f);
    engine.Frame(0.125f);
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
    // A quarter of the way from white to blue, red and green have dropped to 0.75.
    EXPECT_EQ(image.color, Color(0.75f, 0.75f, 1, 1));
    Tween fade = TweenUI::Alpha(image, 0.0f, 1.0f);
    DestroyImmediate(panel);
    engine.Frame(0.125f);
    EXPECT_FALSE(fade.IsActive());
    // The group and colour tweens had time left too, so all three were dropped.
    EXPECT_EQ(engine.GetSubsystem<TweenManager>()->Count(), 0);
}

}  // namespace
}  // namespace engine
