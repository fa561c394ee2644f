// The daily tournament played through the whole game from an empty data folder: the tournament page, a
// ticket, the bracket of eight filling, three versus races against the bundled drives (their ghosts riding
// beside the player), the end text and the prize. On the embedded database, against a loopback server of
// ours that holds the same drives, and with that server failing.
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/hud/pvp_end_screen.h"
#include "level/hud/pvp_name_holder.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/rewards/currency_reward_screen.h"
#include "menus/tournament/player_info_ui.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "online/ads/ad_consent.h"
#include "online/services/online_services.h"
#include "online/tournament/tournament_manager.h"
#include "online/tournament/tournament_seed.h"
#include "services/service_hub.h"
#include "tests/game/game_fixture.h"
#include "tests/services/support/loopback_server.h"

namespace {

using nlohmann::json;
using State = TournamentScreenUI::TournamentState;

constexpr int kTournamentLevel = 1;  // the level of 2024-02-01

// The level's good run, played from the frame each race starts running.
class RaceInput : public engine::InputSource {
public:
    explicit RaceInput(engine::InputScript script) : script_(std::move(script)) {
        if (!script_.events.empty()) first_ = script_.events.front().frame;
    }
    void Pump(engine::InputState& state) override {
        const LevelController* level = LevelController::Instance();
        const bool running =
            level != nullptr && level->IsVersusLevel && level->GameState() == GameState::Running;
        if (!running) {
            if (frame_ >= 0) ReleaseAll(state);
            frame_ = -1;
            next_ = 0;
            return;
        }
        if (frame_ < 0) frame_ = first_;
        while (next_ < script_.events.size() && script_.events[next_].frame <= frame_) {
            const engine::ScriptedInputEvent& e = script_.events[next_++];
            if (e.kind == engine::ScriptedInputEvent::Kind::KeyDown) state.SetKey(e.key, true);
            if (e.kind == engine::ScriptedInputEvent::Kind::KeyUp) state.SetKey(e.key, false);
        }
        ++frame_;
    }

private:
    static void ReleaseAll(engine::InputState& state) {
        for (engine::KeyCode key : {engine::KeyCode::W, engine::KeyCode::Space})
            state.SetKey(key, false);
    }

    engine::InputScript script_;
    int first_ = 0;
    int frame_ = -1;
    std::size_t next_ = 0;
};

struct RaceOutcome {
    bool won = false;
    bool ghostFinishedFirst = false;
    bool ghostBesideThePlayer = false;
};

class TournamentSession : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TournamentManager::SetClockForTests(
            [] { return engine::DateTime(2024, 2, 1, 12, 0, 0, 0, engine::DateTimeKind::Local, 0); });
        PlayerPrefsHelper::SetIsFirstStart(false);
        PlayerPrefsHelper::SetPlayerName("Tester");
        PlayerPrefsHelper::SetHasSetName(true);
        engine::Preferences::SetInt(AdConsent::kAnswerKey, 1);
        std::ofstream(dataFolder / "simulated_ads.json") << R"({"consentRequired": false, "fillRate": 0})";
    }
    void TearDown() override {
        TournamentManager::SetClockForTests({});
        GameFixture::TearDown();
    }

    // A frame; with a hosted database outside a race the clients' answers are waited for a moment, as a
    // network takes wall time and a headless frame none.
    void Step() {
        Frames(1);
        const LevelController* level = LevelController::Instance();
        const bool racing = level != nullptr && level->GameState() == GameState::Running;
        if (remote_ && !racing) {
            if (services::ServiceHub* hub = OnlineServices::Hub())
                hub->Queue().WaitForTask(std::chrono::milliseconds(1));
        }
    }
    // Up to `maxFrames` frames; with a hosted database, at least 20 s too, as a loaded machine can take
    // longer to answer than the frames last.
    bool Until(const std::function<bool()>& done, int maxFrames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < maxFrames || (remote_ && std::chrono::steady_clock::now() < deadline); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    static void Press(const std::string& path) {
        engine::SceneObject* object = engine::Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->activeInHierarchy()) << path;
        object->GetComponent<engine::Button>()->Press();
    }
    static bool Shown(const std::string& path) {
        const engine::SceneObject* object = engine::Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    static std::string TextOf(const std::string& path) {
        const engine::SceneObject* object = engine::Find(path);
        const engine::Text* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "(none)";
    }

    // The game up to its menu, with levels up to the tournament's unlock open and today's tournament known.
    void StartAtTheMenu() {
        MakeEngine();
        std::string error;
        auto script = engine::ParseInputScript(LevelScript(kTournamentLevel), &error);
        ASSERT_TRUE(script) << error;
        engine->GetSubsystem<engine::InputSubsystem>()->AddSource(
            std::make_unique<RaceInput>(std::move(*script)));
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        ASSERT_TRUE(Until(
            [] {
                return MainMenuUI::Instance() != nullptr && LevelDataManager::Instance() != nullptr &&
                       SceneController::Instance()->IsStartUpDone();
            },
            900));
        LevelDataManager& levels = *LevelDataManager::Instance();
        for (const LevelData* level : levels.NormalLevels()) {
            if (level->OrderNumber <= 19) levels.SetStarsFromLevel(level->Index, 3);
        }
        levels.GetHighestOpenOrderNumber();
        ASSERT_TRUE(Until(
            [] {
                const TournamentManager* t = TournamentManager::Instance();
                return t != nullptr && t->IsInitialized() && t->IsTournamentAvailable();
            },
            600))
            << "no tournament today";
        EXPECT_EQ(TournamentManager::Instance()->TodaysTournamentLevel(), kTournamentLevel);
    }

    // The free ticket of the day, then the tournament page through the pop-up's button, and the join.
    void JoinWithTheDailyTicket() {
        MainMenuUI& menu = *MainMenuUI::Instance();
        LocalDataManager& store = *LocalDataManager::Instance();
        ASSERT_EQ(store.TournamentTickets(), 0);
        menu.HandlePopUpsAfterLevel();
        EXPECT_EQ(store.TournamentTickets(), 1);
        Step();
        Press("FreeTicketWindow/FreeTicketWindowWindow/RewardTakeMeThere");
        Step();
        ASSERT_EQ(menu.CurrentState(), MainMenuState::GameModeSelection);
        EXPECT_EQ(TextOf("TournamentName"), "Arizona Tournament");
        Press("TournamentJoinButton");
        Step();
        ASSERT_EQ(menu.CurrentState(), MainMenuState::Tournament);
        EXPECT_EQ(TournamentScreenUI::Instance()->tournamentState, State::OnGoing);
    }

    // Until everyone of the round's column joined and the Continue button is there.
    void WaitForTheBracket(int round) {
        TournamentScreenUI& bracket = *TournamentScreenUI::Instance();
        ASSERT_TRUE(Until(
            [&] {
                return bracket.AwaitingPlayers() == 0 && bracket.CurrentTrackData &&
                       Shown("TournamentContinueButton");
            },
            600))
            << "round " << round;
        EXPECT_EQ(bracket.currentRoundIndex, round);
        const std::vector<engine::Ref<PlayerInfoUI>>& column = round == 0 ? bracket.PlayerInfoUIsLowerBracket
                                                               : round == 1
                                                                   ? bracket.PlayerInfoUIsMiddleBracket
                                                                   : bracket.PlayerInfoUIsTopBracket;
        for (const engine::Ref<PlayerInfoUI>& slot : column) {
            ASSERT_TRUE(slot->GetSlotProfile().has_value());
            EXPECT_FALSE(slot->GetSlotProfile()->Name->empty());
        }
        EXPECT_EQ(*column[0]->GetSlotProfile()->Name, "Tester");
    }

    // From the bracket: Continue, Start, the race to the goal, and back in the lobby with the result.
    RaceOutcome Race(int round) {
        RaceOutcome outcome;
        TournamentScreenUI& bracket = *TournamentScreenUI::Instance();
        const PlayerProfile opponent = *bracket.GetOpponentProfile();
        Press("TournamentContinueButton");
        Step();
        EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::PvpScreen);
        EXPECT_EQ(TextOf("PvpRoundNumber"), "Round " + std::to_string(round + 1) + "/3");
        EXPECT_EQ(TextOf("PvpOpponentHolderName"), *opponent.Name);
        Press("PvpStartButton");
        // The opponent is ready within 13 s; then the race loads.
        EXPECT_TRUE(Until(
            [] {
                const LevelController* l = LevelController::Instance();
                return l != nullptr && l->IsVersusLevel && l->GameState() == GameState::Running;
            },
            60 * 20))
            << "round " << round;
        LevelController& level = *LevelController::Instance();
        EXPECT_EQ(level.LevelIndex(), kTournamentLevel);
        GhostBikeController* ghost = level.Ghost();
        EXPECT_NE(ghost, nullptr);
        if (ghost == nullptr) return outcome;
        EXPECT_EQ(ghost->gameObject().name(), "Ghost");
        Frames(240);  // well into the race
        bool drawn = false;
        for (const engine::Renderer* r : ghost->GetComponentsInChildren<engine::Renderer>())
            drawn = drawn || r->IsActive();
        const float apart = (ghost->Position() - level.PlayerBike()->Position()).Magnitude();
        outcome.ghostBesideThePlayer = drawn && apart < 15.0f;
        EXPECT_TRUE(Until([&] { return level.IsGoalReached(); }, 60 * 60)) << "round " << round;
        outcome.ghostFinishedFirst = ghost->IsFinished();
        outcome.won = level.GameResult() == GameResult::Victory;
        const std::string playerTime = PvpNameHolder::TimeText(level.GameTime());
        // The result panel moves on after 5 s; the lobby shows the result.
        EXPECT_TRUE(
            Until([] { return MainMenuUI::Instance()->CurrentState() == MainMenuState::PvpScreen; }, 60 * 8));
        EXPECT_EQ(TextOf("PvpResultText"), outcome.won ? "VICTORY" : "DEFEAT");
        // Both times: the opponent's is the ghost's at the goal, or "DNF" when the panel moved on first.
        EXPECT_EQ(TextOf("PvpPlayerHolderTime"), playerTime);
        const std::string opponentTime = TextOf("PvpOpponentHolderTime");
        EXPECT_TRUE(opponentTime == "DNF" || opponentTime.find("<size=50%>s</size>") != std::string::npos)
            << opponentTime;
        EXPECT_TRUE(Shown("PvpPlayerHolderTime"));
        return outcome;
    }

    // The whole tournament after the join: the rounds until one is lost or the final is won; the round
    // reached.
    int PlayTheRounds() {
        int round = 0;
        for (; round < 3; ++round) {
            WaitForTheBracket(round);
            const RaceOutcome race = Race(round);
            EXPECT_TRUE(race.ghostBesideThePlayer) << "round " << round;
            EXPECT_EQ(race.won, !race.ghostFinishedFirst) << "round " << round;
            if (!race.won) {
                Press("PvpStartButton");  // continue: the tournament is lost
                Step();
                break;
            }
            // A win moves on to the bracket by itself after 15 s.
            EXPECT_TRUE(Until(
                [] { return MainMenuUI::Instance()->CurrentState() == MainMenuState::Tournament; }, 60 * 16));
        }
        Step();
        return round;
    }

    void ClaimThePrize(int round) {
        TournamentScreenUI& bracket = *TournamentScreenUI::Instance();
        LocalDataManager& store = *LocalDataManager::Instance();
        EXPECT_EQ(bracket.tournamentState, State::Ended);
        ASSERT_TRUE(Shown("TournamentFinished"));
        EXPECT_EQ(TextOf("TournamentFinishedText"), TournamentScreenUI::EndText(round));
        const int coins = store.Coins(), gems = store.Gems();
        Press("ClaimPrizeButton");
        Step();
        EXPECT_EQ(store.Coins(), coins + TournamentScreenUI::PrizeCoins(round));
        EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::GameModeSelection);
        EXPECT_EQ(bracket.tournamentState, State::NotStarted);
        // Closing the coins brings the day's win reward after a won final.
        for (CurrencyRewardScreen* screen : engine::FindObjectsOfType<CurrencyRewardScreen>()) {
            if (screen->gameObject().activeInHierarchy()) screen->CloseScreen();
        }
        Step();
        EXPECT_EQ(store.Gems(), gems + (round == 3 ? 10 : 0));
    }

    bool remote_ = false;
};

TEST_F(TournamentSession, ThreeRoundsAgainstTheBundledDrivesOffline) {
    StartAtTheMenu();
    JoinWithTheDailyTicket();
    WaitForTheBracket(0);
    EXPECT_EQ(LocalDataManager::Instance()->TournamentTickets(), 0);       // spent once the round's data came
    EXPECT_GT(MainMenuUI::Instance()->GetTimeLeftTillNextRound(), 50.0f);  // the first round's countdown
    const int reached = PlayTheRounds();
    EXPECT_EQ(reached, 3) << "the good run beats every bundled drive";
    ClaimThePrize(reached);
}

class TournamentOverRest : public TournamentSession {
protected:
    void SetUp() override {
        TournamentSession::SetUp();
        remote_ = true;
        std::ofstream(dataFolder / "services.json") << json{{"databaseUrl", server.DatabaseUrl()}}.dump();
        tournament_seed::Apply([this](const services::DbPath& path, const json& value) {
            server.Tree().Set(path, value);
            return services::SeedOutcome::Seeded;
        });
    }
    services::testkit::LoopbackServer server;
};

TEST_F(TournamentOverRest, TheSameSessionAgainstAHostedDatabase) {
    StartAtTheMenu();
    ASSERT_TRUE(OnlineServices::Hub()->Database().IsRemote());
    JoinWithTheDailyTicket();
    const int reached = PlayTheRounds();
    EXPECT_EQ(reached, 3);
    ClaimThePrize(reached);
    // The three versus results went up as the player's own drives of their rounds, with the profile.
    bool profileSent = false;
    int drivesSent = 0;
    for (const auto& request : server.Requests()) {
        if (request.method != "PUT") continue;
        profileSent = profileSent || request.target.find("/Profiles/V_1/p_") != std::string::npos;
        drivesSent += request.target.find("/l_1/R_") != std::string::npos ? 1 : 0;
    }
    EXPECT_TRUE(profileSent);
    EXPECT_EQ(drivesSent, 3);
}

TEST_F(TournamentOverRest, AFailingServerOffersRetryAndCancel) {
    StartAtTheMenu();
    services::testkit::Fault broken;
    broken.status = 503;
    broken.body = R"({"error": "unavailable"})";
    server.InjectFault("/R_", broken, -1);
    server.InjectFault("/Profiles/", broken, -1);
    JoinWithTheDailyTicket();
    ASSERT_TRUE(Until([] { return TournamentScreenUI::Instance()->IsJoinFailedScreenShown(); }, 300));
    EXPECT_TRUE(Shown("JoinRetryButton"));
    EXPECT_TRUE(Shown("JoinCancelButton"));
    EXPECT_EQ(LocalDataManager::Instance()->TournamentTickets(), 1);  // not spent without the data

    // Retry while it still fails: the screen goes at once (a frame later the next failure may be back
    // already), then comes back.
    Press("JoinRetryButton");
    EXPECT_FALSE(TournamentScreenUI::Instance()->IsJoinFailedScreenShown());
    ASSERT_TRUE(Until([] { return TournamentScreenUI::Instance()->IsJoinFailedScreenShown(); }, 300));
    // Retry once the server is back: the bracket fills and the ticket goes.
    server.ClearFaults();
    Press("JoinRetryButton");
    WaitForTheBracket(0);
    EXPECT_EQ(LocalDataManager::Instance()->TournamentTickets(), 0);

    // Quit in round 0: no prize, back to the page; a new join that fails can be cancelled.
    TournamentScreenUI::Instance()->OnQuitTournamentAgreed();
    Step();
    EXPECT_EQ(TournamentScreenUI::Instance()->tournamentState, State::NotStarted);
    EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::GameModeSelection);
    LocalDataManager::Instance()->SetTournamentTickets(1);
    server.InjectFault("/R_", broken, -1);
    Press("TournamentJoinButton");
    ASSERT_TRUE(Until([] { return TournamentScreenUI::Instance()->IsJoinFailedScreenShown(); }, 300));
    Press("JoinCancelButton");
    Step();
    EXPECT_EQ(TournamentScreenUI::Instance()->tournamentState, State::NotStarted);
    EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::GameModeSelection);
    EXPECT_EQ(LocalDataManager::Instance()->TournamentTickets(), 1);
}

}  // namespace
