#pragma once

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

// Asks for a rating in the store once enough main levels are completed: first at 10, then, after "no",
// again 25 completed levels later; "yes" (which opens the store page of the settings) and "never" end it.
// The schedule lives in the preferences "HasGameBeenRated" and "WhenIsNextRateMeDialog".
class RateMeDialogUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Animator> ownAnimator;
    engine::Ref<engine::SceneObject> RayCastBlocker;
    std::string playerPrefsRatedKey = "HasGameBeenRated";
    std::string playerPrefsNextTimeKey = "WhenIsNextRateMeDialog";
    int firstTimeShownLevel = 10;
    int frequencyOfShowing = 25;

    // Opens the dialog when it is due (true); otherwise switches it off (false).
    bool TryToOpenRateMeDialog();
    void OnYesClicked();
    void OnNoClicked();
    void OnNeverClicked();

private:
    engine::Routine Close();
    int CompletedLevels() const;
};
