/*
 * Runs tweens on scene objects with the TweenManager added to an Engine, so time reaches them
 * through Engine::Frame. Besides the motion itself, the tests cover what ties a tween to its
 * object: destroying the object ends its tweens without completing them, and KillTarget ends them
 * by object.
 */
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

constexpr float kDt = 0.125f;

class TransformTweenTest : public ::testing::Test {
protected:
    TransformTweenTest() { engine.AddSubsystem(std::make_unique<TweenManager>()); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Frame(kDt);
    }

    Engine engine;
    // Declared after the engine because members are initialised in that order, and the object
    // needs a running engine.
    SceneObject& box = CreateObject("Box");
};

TEST_F(TransformTweenTest, MoveScaleAndRotateRunOnTheEngineClock) {
    box.transform().SetLocalPosition({1, 0, 0});
    int done = 0;
    Tween::MoveLocal(box.transform(), {1, 4, 0}, 0.5f)
        .SetDelay(0.125f)
        .SetEase(EaseType::EaseOutQuad)
        .SetLoops(2, LoopType::PingPong)
        .OnComplete([&] { ++done; })
        .SetUpdate(true);
    Tween::Scale(box.transform(), {3, 3, 3}, 0.25f);
    Tween::RotateLocal(box.transform(), Quaternion::Euler(0, 90, 0), 0.25f);
    Step(2);  // delay, then a quarter of the move: out-quad 0.4375
    // After the delay, one frame is progress 0.25, and out-quad gives 1 - 0.75 * 0.75 = 0.4375.
    // The scale and rotation last just two frames, so they are already finished.
    EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 4.0f * 0.4375f);
    EXPECT_EQ(box.transform().LocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(box.transform().Forward(), Vector3(1, 0, 0));
    // Three more frames bring the move to the end of its first pass; the four after that take it
    // back.
    Step(3);
    EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 4.0f);
    Step(4);
    EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 0.0f) << "ping-pong ends where it began";
    EXPECT_EQ(done, 1);
}

TEST_F(TransformTweenTest, DestroyedTargetStopsTheTweenWithoutCallingIt) {
    int updates = 0, completes = 0;
    SceneObject& panel = CreateObject("Panel");
    float alpha = 1.0f;
    Tween bound =
        Tween::Move(box.transform(), {0, 5, 0}, 1.0f).OnUpdate([&](float) { ++updates; }).OnComplete([&] {
            ++completes;
        });
    // This tween only knows a getter and a setter, so SetTarget is what links its life to the
    // panel.
    Tween fade = Tween::Alpha([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
                     .SetTarget(panel)
                     .OnComplete([&] { ++completes; });
    Step(2);
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    DestroyImmediate(box);
    DestroyImmediate(panel);
    Step(10);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    EXPECT_FALSE(bound.IsActive());
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(TransformTweenTest, KillTargetStopsOnlyThatObjectsTweens) {
    SceneObject& other = CreateObject("Other");
    Tween a = Tween::Scale(box.transform(), {2, 2, 2}, 1.0f);
    Tween b = Tween::MoveLocal(box.transform(), {2, 2, 2}, 1.0f);
    Tween c = Tween::Scale(other.transform(), {2, 2, 2}, 1.0f);
    auto* tweens = engine.GetSubsystem<TweenManager>();
    EXPECT_TRUE(tweens->IsTweening(box.transform()));
    EXPECT_EQ(tweens->KillTarget(box.transform()), 2);
    EXPECT_FALSE(tweens->IsTweening(box.transform()));
    Step();
    // The kill came before the first frame, so the scale was never written.
    EXPECT_EQ(box.transform().LocalScale(), Vector3::one());
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(a.IsActive() || b.IsActive());
}

}  // namespace
}  // namespace engine
