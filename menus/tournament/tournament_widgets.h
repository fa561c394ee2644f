#pragma once

namespace engine {
class Animator;
}

// The tournament screens' panels and buttons come and go through their animators: a panel is shown with
// its "Appear" animation and hidden at once, so a panel authored without animations still shows and hides.
namespace tournament_widgets {

void Appear(engine::Animator* animator);
void Hide(engine::Animator* animator);
bool IsShown(const engine::Animator* animator);

}  // namespace tournament_widgets
