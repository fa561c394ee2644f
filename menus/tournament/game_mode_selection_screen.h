#pragma once

#include <string>
#include <vector>

#include "core/hooks/ad_hooks.h"
#include "engine/base/date_time.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class TournamentScreenUI;
class TournamentSingleChoiseUI;

// The tournament page of the menu (state GameModeSelection): today's tournament card, joining it with a
// ticket, buying a ticket for coins or earning one by a rewarded advertisement, practising today's level,
// and asking the server again (at most once a minute) while no tournament is available.
class GameModeSelectionScreen : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Seconds the page waits for an answer after asking the server again.
    static constexpr float kPollSeconds = 5.0f;

    // Authored.
    engine::Ref<::TournamentScreenUI> TournamentScreenUI;
    engine::Ref<engine::SceneObject> SetNameScreen;
    engine::Ref<engine::SceneObject> RefreshButton;
    engine::Ref<engine::SceneObject> RefreshingObject;
    engine::Ref<engine::SceneObject> UnlocksAfterScreen;
    std::vector<engine::Ref<TournamentSingleChoiseUI>> Tournaments;
    std::string TicketSprite = "sprites/ui/ticket.png";

    // The highest open level's order number passes the tournament's unlock level.
    static bool IsTournamentOpen();
    void SetIsGameModeOpen();
    void OnJoinTournamentPressed();
    void ConfirmPurchaseTicket(bool fromButton);
    void ConfirmPurchaseTicketFromButton() { ConfirmPurchaseTicket(true); }
    void OnTicketPurchased(bool joinTournament);
    void OnTicketPurchasedCallBackJoin() { OnTicketPurchased(true); }
    void OnTicketPurchasedCallBack() { OnTicketPurchased(false); }
    void OnAdForTicketPressed();
    void OnAdForTicketAccepted();
    void OnAdForTicketWatched(RewardedAdPlacement placement);
    void OnPractiseTournamentPressed();
    void OnDailyRewardClaimed();
    void UpdateJoinAnimatorForButtons();
    void OnRefreshButtonPressed();

    float PollTournamentTime() const { return pollTournamentTime; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::DateTime lastTimeAsked;  // the smallest date: never asked
    float pollTournamentTime = -1.0f;
    engine::ScopedSubscription adRewardSubscription_;
};
