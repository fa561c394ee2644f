/*
 * Counts one trick total up on the won panel. StartAnimating stores the points and fires the
 * appear trigger, StartCountingPoints arms countTimeLeft, and Update writes the rising number
 * until that timer runs out. The timer also marks the phase: above 0 the count runs, just below 0
 * the final text is due, and -1 is idle.
 */
#include "level/hud/game_won_single_points_gained.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/base/text_format.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "level/hud/game_won_exp_gained_handler.h"

std::string GameWonSinglePointsGained::Label() const {
    switch (OwnTrickType) {
        case TrickTypesInUI::FLIPS:
            return "FLIPS";
        case TrickTypesInUI::WHEELIE:
            return "WHEELIE";
        case TrickTypesInUI::TOTAL:
            return "TOTAL";
    }
    return "";
}

void GameWonSinglePointsGained::SetText(std::string value) {
    if (engine::Text* t = TrickText.Get()) t->text = std::move(value);
}

void GameWonSinglePointsGained::HideWithAnimation() {
    // Cancels a count still running, so that Update does not overwrite the zero text.
    countTimeLeft = -1.0f;
    SetText(Label() + " : 0");
    if (engine::Animator* animator = OwnAnimator.Get()) animator->SetTrigger("Hide");
}

void GameWonSinglePointsGained::StartAnimating(int endPoints) {
    pointsGained = static_cast<float>(endPoints);
    if (engine::Animator* animator = OwnAnimator.Get()) animator->SetTrigger("Appear");
}

void GameWonSinglePointsGained::StartCountingPoints() {
    // Nothing writes the points on this path: with 8 points the text stays as HideWithAnimation
    // left it.
    if (pointsGained < 10.0f) {
        StartNextAnimation();
        return;
    }
    // The end of the count does not start the next counter; that takes a separate
    // StartNextAnimation call.
    countTimeLeft = CountTime;
}

void GameWonSinglePointsGained::StartNextAnimation() {
    // The leading :: names the class, which the field of the same name hides in here.
    if (::GameWonExpGainedHandler* handler = GameWonExpGainedHandler.Get()) handler->StartNextAnimator();
}

void GameWonSinglePointsGained::Update() {
    if (countTimeLeft > 0.0f) {
        countTimeLeft -= engine::Time::deltaTime();
        // With a CountTime of 1 and 0.25 s left, t is 0.75, so 200 points on a linear curve show
        // as "150 XP". The clamp covers the last frame, where the timer drops below 0.
        const float t = CountTime > 0.0f ? std::clamp(1.0f - countTimeLeft / CountTime, 0.0f, 1.0f) : 1.0f;
        const float shape = PointCountCurve.length() > 0 ? PointCountCurve.Evaluate(t) : t;
        SetText(Label() + " : " + engine::FormatFixed(shape * pointsGained, 0) + " XP");
    } else if (countTimeLeft > -0.5f) {
        // Writes the exact points whatever value the curve ends on, and -1 keeps this from
        // repeating. A CountTime of 0 comes straight here.
        countTimeLeft = -1.0f;
        SetText(Label() + " : " + engine::FormatFixed(pointsGained, 0) + " XP");
    }
}

REFLECT(GameWonSinglePointsGained, FIELD(OwnAnimator), FIELD(TrickText), FIELD(GameWonExpGainedHandler),
        FIELD(OwnTrickType), FIELD(PointCountCurve), FIELD(CountTime), METHOD(HideWithAnimation),
        METHOD(StartCountingPoints), METHOD(StartNextAnimation));
