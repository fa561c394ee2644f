/*
 * Fills the versus result panel from the level controller when the panel is enabled, then runs two
 * clocks in Update: the opponent's time, which climbs until the ghost finishes, and the countdown
 * that ends in OnContinuePressed. The time strings kept as members are what the lobby receives.
 * The opponent's string can differ from the text on screen, because it stays "DNF" while the ghost
 * still rides.
 */
#include "level/hud/pvp_end_screen.h"

#include <algorithm>
#include <cmath>

#include "bike/ghost/ghost_bike_controller.h"
#include "core/ghost/track_data.h"
#include "core/helpers/helpers.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/app/device_info.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/hud/pvp_name_holder.h"
#include "level/menu_hooks.h"

namespace {

using widgets::SetText;

// Plays the name's entrance when its animator has one.
void Appear(const engine::Ref<engine::Animator>& animator) {
    engine::Animator* a = animator.Get();
    if (a == nullptr || !a->HasParameter("Appear")) return;
    if (!a->isActiveAndEnabled()) a->SetEnabled(true);
    a->SetTrigger("Appear");
}

}  // namespace

// With no level controller the texts keep their old contents and the countdown is not rewound.
void PVPEndScreen::OnEnable() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    result = level->GameResult();
    SetText(GameResultText, result == ::GameResult::Victory ? "Victory" : "Defeat");
    SetText(GameTimeText, "Time: " + Helpers::FormatRaceTime(level->GameTime(), 2));
    if (const LevelDataManager* levels = LevelDataManager::Instance()) {
        if (const LevelData* data = levels->GetLevelData(level->LevelIndex())) {
            SetText(LevelNumberText, data->LevelCode);
            SetText(LevelNameText, data->LevelName);
        }
    }
    SetTimes(*level);
    moveOnTimeLeft = TimeToMoveOn;
}

void PVPEndScreen::SetTimes(const LevelController& level) {
    Appear(PlayerNameAnimator);
    Appear(OpponentNameAnimator);
    const TrackData* opponent = LevelMenuHooks::Current().TournamentOpponentDrive();
    if (PvpNameHolder* player = PlayerNameHolder.Get())
        player->SetNameAndFlag(PlayerPrefsHelper::PlayerName(), engine::DeviceInfo::Region());
    if (PvpNameHolder* other = OpponentNameHolder.Get(); other != nullptr && opponent != nullptr)
        other->SetProfile(opponent->Profile);
    const GhostBikeController* ghost = level.Ghost();
    const float p = level.GameTime();
    // A missing or unfinished ghost is placed one second behind the player: with p = 42.10, o
    // becomes 43.10. That keeps p < o true, which switches on the opponent check in Update.
    const float o = ghost != nullptr && ghost->IsFinished() ? ghost->FinishTime() : p + 1.0f;
    playerFinishedTime = p;
    playerTimeString = PvpNameHolder::TimeText(p);
    // Equal times count as settled, so a tie shows and hands over the opponent's real time at
    // once.
    shouldCheckOpponentTime = p < o;
    opponentTimeString = p < o ? "DNF" : PvpNameHolder::TimeText(o);
    if (PvpNameHolder* player = PlayerNameHolder.Get()) player->SetTime(playerTimeString, true);
    if (PvpNameHolder* other = OpponentNameHolder.Get()) other->SetTime(PvpNameHolder::TimeText(o), true);
}

void PVPEndScreen::Update() {
    const LevelController* level = LevelController::Instance();
    if (shouldCheckOpponentTime && level != nullptr) {
        const GhostBikeController* ghost = level->Ghost();
        PvpNameHolder* other = OpponentNameHolder.Get();
        // The final time replaces both the running text and the "DNF" string, and clearing the
        // flag ends the polling.
        if (ghost != nullptr && ghost->IsFinished()) {
            opponentTimeString = PvpNameHolder::TimeText(ghost->FinishTime());
            if (other != nullptr) other->SetTime(opponentTimeString, true);
            shouldCheckOpponentTime = false;
        } else if (other != nullptr) {
            // GameFinishedTime starts counting at the player's victory, so the sum is the race
            // clock as it would read now: 42.10 plus 1.50 shows 43.60.
            other->SetTime(PvpNameHolder::TimeText(playerFinishedTime + level->GameFinishedTime()), true);
        }
    }
    // The test comes before the subtraction, so the panel leaves one frame after the time drops
    // below zero. Rewinding first means a panel that is still updating needs another full wait
    // before it fires again.
    if (moveOnTimeLeft < 0.0f) {
        moveOnTimeLeft = TimeToMoveOn;
        OnContinuePressed();
        return;
    }
    moveOnTimeLeft -= engine::Time::unscaledDeltaTime();
    // The cast drops the fraction, so 4.98 shows as 4. The clamp keeps a long frame that ends at
    // -1.5 from showing -1.
    SetText(AutoContinueText,
            "Auto continue in: " + std::to_string(static_cast<int>(std::max(moveOnTimeLeft, 0.0f))) +
                Helpers::GetStringInSmallerSizeByPercent(50, "s"));
}

void PVPEndScreen::OnContinuePressed() {
    LevelMenuHooks& menu = LevelMenuHooks::Current();
    menu.SetVersusLobbyResult(result == ::GameResult::Victory);
    menu.OpenVersusLobbyOnReturn();
    // Local copies are taken before the HUD leaves the level, so the last call reads no member of
    // this panel.
    const std::string player = playerTimeString, opponent = opponentTimeString;
    if (GameUI* hud = GameUI::Instance()) hud->OnMenuClicked(true);
    menu.SetVersusLobbyTimes(player, opponent);
}

REFLECT(PVPEndScreen, FIELD(GameResultText), FIELD(GameTimeText), FIELD(LevelNumberText),
        FIELD(LevelNameText), FIELD(AutoContinueText), FIELD(PlayerNameAnimator), FIELD(OpponentNameAnimator),
        FIELD(PlayerNameHolder), FIELD(OpponentNameHolder), METHOD(OnContinuePressed));
