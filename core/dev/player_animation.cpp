/*
 * Draws four test buttons in developer mode and cross-fades the rider's animator to the pressed
 * one's state; Start looks the animator up, and OnGUI uses the reference it stored.
 */
#include "core/dev/player_animation.h"

#include "core/dev/dev_mode.h"
#include "engine/anim/animator.h"
#include "engine/render/screen.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

void PlayerAnimation::Start() {
    // With no player object, animBikePlayer keeps the value it already had, for example one set
    // through its reflected field.
    if (engine::SceneObject* player = goBikePlayer.Get())
        animBikePlayer.Reset(player->GetComponent<engine::Animator>());
}

void PlayerAnimation::OnGUI() {
    if (!DevMode::IsOn()) return;
    engine::Animator* animator = animBikePlayer.Get();
    const float w = static_cast<float>(engine::Screen::width());
    const struct {
        const char* label;
        engine::Rect rect;
        const char* state;
    } buttons[] = {{"Left Turn", engine::Rect(0, 0, 100, 50), "turnleft"},
                   {"Right Turn", engine::Rect(w - 100, 0, 100, 50), "turnright"},
                   {"Win", engine::Rect(w / 2 - 50, 0, 100, 50), "win"},
                   {"Ride", engine::Rect(w / 2 - 50, 150, 100, 50), "ride"}};
    for (const auto& b : buttons) {
        if (engine::Gui::Button(b.rect, b.label)) {
            // The buttons are drawn even without an animator; a press then changes nothing.
            if (animator != nullptr) animator->CrossFadeInFixedTime(b.state, 1.0f);
            return;  // the first one pressed
        }
    }
}

REFLECT(PlayerAnimation, FIELD(goBikePlayer), FIELD(animBikePlayer));
