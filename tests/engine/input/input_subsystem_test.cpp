/*
 * Plays a parsed script through a ScriptedInputSource, the InputSubsystem and a whole Engine, and
 * reads the outcome through the static Input functions. Each Engine::Frame call plays one script
 * frame, beginning with frame 0.
 */
#include "engine/input/input_subsystem.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

TEST(InputSubsystem, FacadeSeesScriptedEdgesFrameByFrame) {
    auto script =
        ParseInputScript("0 key down UpArrow\n2 key up UpArrow\n2 touch began 0 5 5\n3 touch ended 0 6 5\n");
    ASSERT_TRUE(script);
    {
        // The inner scope destroys the engine, and with it the subsystem, before the last checks
        // run.
        Engine engine;
        auto& input = engine.AddSubsystem(std::make_unique<InputSubsystem>());
        input.AddSource(std::make_unique<ScriptedInputSource>(std::move(*script)));
        // One row per frame. The touch ends in the fourth row but is still counted there, and is
        // gone in the fifth.
        const struct {
            bool held, down, up;
            int touches;
        } frames[] = {{true, true, false, 0},
                      {true, false, false, 0},
                      {false, false, true, 1},
                      {false, false, false, 1},
                      {false, false, false, 0}};
        for (const auto& f : frames) {
            engine.Frame(1.0f / 60.0f);
            SCOPED_TRACE("frame " + std::to_string(Time::frameCount()));
            EXPECT_EQ(Input::GetKey(KeyCode::UpArrow), f.held);
            EXPECT_EQ(Input::GetKeyDown(KeyCode::UpArrow), f.down);
            EXPECT_EQ(Input::GetKeyUp(KeyCode::UpArrow), f.up);
            EXPECT_EQ(Input::touchCount(), f.touches);
        }
    }
    // With the subsystem gone the facade answers "nothing".
    EXPECT_EQ(Input::state(), nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
