#pragma once

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/screen.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/input/queued_input.h"
#include "tests/game/game_fixture.h"

// The whole game on a 1280x720 screen, played through its menus by pushed clicks and keys.
class MenuSessionFixture : public GameFixture {
protected:
    static constexpr int kLoadFrames = 600;
    static constexpr int kRunFrames = 60 * 60;

    void SetUp() override {
        GameFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
    }

    // Call after StartGame: the pushed input joins the engine's sources.
    void PushInput() {
        input = &engine->GetSubsystem<engine::InputSubsystem>()->AddSource(std::make_unique<QueuedInput>());
    }
    void Press(engine::KeyCode key) {
        input->next.push_back([key](engine::InputState& s) { s.SetKey(key, true); });
        Frames(1);
        input->next.push_back([key](engine::InputState& s) { s.SetKey(key, false); });
        Frames(20);
    }
    // A click in the middle of the part of the widget that is on the screen.
    void Click(const engine::SceneObject& target) {
        const auto* rect = dynamic_cast<const engine::RectTransform*>(&target.transform());
        ASSERT_NE(rect, nullptr) << target.name();
        const auto c = rect->GetWorldCorners();
        const engine::Vector2 at{(std::max(c[0].x, 0.0f) + std::min(c[2].x, 1280.0f)) / 2,
                                 (c[0].y + c[2].y) / 2};
        input->next.push_back([at](engine::InputState& s) {
            s.SetMousePosition(at);
            s.SetMouseButton(0, true);
        });
        Frames(1);
        input->next.push_back([](engine::InputState& s) { s.SetMouseButton(0, false); });
        Frames(20);
    }
    void Click(const char* name) {
        const engine::SceneObject* target = engine::Find(name);
        ASSERT_NE(target, nullptr) << name;
        Click(*target);
    }
    // Waits for the advertisement consent form a new player's first return to the menu shows, and
    // answers it.
    void AnswerTheConsentForm() {
        ASSERT_TRUE(RunUntil(
            [] {
                const engine::SceneObject* form = engine::Find("ConsentForm");
                return form != nullptr && form->activeInHierarchy();
            },
            60));
        Click("ConsentPersonalised");
    }

    QueuedInput* input = nullptr;
};
