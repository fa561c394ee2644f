// The menu's countdown to the next tournament round and the simulated readiness of the round's opponent.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/helpers/helpers.h"
#include "core/ui/widget_switches.h"
#include "engine/base/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::SetText;
using widgets::Show;

// Appends the unit at half the size of the number.
std::string Seconds(const std::string& number) {
    return number + Helpers::GetStringInSmallerSizeByPercent(50, "s");
}

}  // namespace

// Starts or stops the countdown: activate controls both the display and the flag that Update
// checks. The time is stored in either case.
void MainMenuUI::SetTimeLeftTillNextRoundTo(float time, bool activate) {
    Show(TournamentTimeLeftObject, activate);
    if (activate) AnimatorCalls::Trigger(TimeLeftAnimator.Get(), "Appear");
    timeLeftNextRound = time;
    shouldStartGameTournament = activate;
}

// Returns -1 when no countdown runs, even though a time may still be stored.
float MainMenuUI::GetTimeLeftTillNextRound() const {
    return shouldStartGameTournament ? timeLeftNextRound : -1.0f;
}

void MainMenuUI::Update() {
    if (shouldStartGameTournament) CountDownTournamentRound();
}

// Runs once per frame while the countdown is on. The end is noticed in the frame after the time
// drops to zero or below, so t tells how far it overshot.
void MainMenuUI::CountDownTournamentRound() {
    const float t = timeLeftNextRound;
    if (t > 0.0f) {
        // Unscaled time keeps the countdown running when game time is slowed or stopped.
        timeLeftNextRound = t - engine::Time::unscaledDeltaTime();
        SetText(TournamentTimeLeftText,
                Seconds(std::to_string(static_cast<int>(std::trunc(timeLeftNextRound)))));
        return;
    }
    timeLeftNextRound = 0.0f;
    SetText(TournamentTimeLeftText, Seconds("0.00"));
    shouldStartGameTournament = false;
    Show(TournamentTimeLeftObject, false);
    // A normal end overshoots by a fraction of a second and starts the game. A frame of 5 s with 1
    // s left stores -4, and the next frame counts the round as lost.
    if (t < -3.0f) {
        if (TournamentScreenUI* tournament = TournamentScreenUI::Instance())
            tournament->OnTournamentLost(false);
    } else if (PVPUI* lobby = PVPUI::Instance()) {
        lobby->OnStartGamePressed();
    }
}

void MainMenuUI::StartPVPWaitForOtherPlayer() {
    // Only one wait may run, or an earlier one could report the opponent ready too soon.
    StopRoutine(PvPWaitNumerator);
    const float t = timeLeftNextRound;
    // The opponent becomes ready when 59 to 52 seconds are left: with t at 60 the wait is 1 to 8
    // s. The lower limit of 0 covers shorter times, so at 55 it is 0 to 3 s.
    const float wait = engine::Random::Range(std::max(0.0f, t - 59.0f), std::max(0.0f, t - 52.0f));
    if (PVPUI* lobby = PVPUI::Instance()) lobby->isOtherReady = false;
    PvPWaitNumerator = StartRoutine(WaitForOtherPlayer(wait));
}

engine::Routine MainMenuUI::WaitForOtherPlayer(float wait) {
    // Waits in real time, to match the unscaled countdown.
    co_await WaitSecondsRealtime(wait);
    if (PVPUI* lobby = PVPUI::Instance()) lobby->OtherPlayerReady();
}
