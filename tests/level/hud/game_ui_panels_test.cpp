#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/helpers/helpers.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/hud/game_won_ui.h"
#include "level/hud/pvp_name_holder.h"
#include "level/menu_hooks.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

// Panels of the HUD, in the order Panels() reports them.
const char* const kPanels[] = {"GameOnUI",     "GameWonUI", "GameLostUI", "GameLostSecondRoundUI",
                               "PvpEndScreen", "PauseUI"};

class GameUIPanels : public HudFixture {
protected:
    void SetUp() override { ASSERT_NE(hud, nullptr); }
    // The run leaves NotStarted on the first held control (no countdown outside versus races).
    void StartRun() {
        hud->OnGasDown();
        Frame();
        ASSERT_EQ(level->GameState(), GameState::Running);
    }
    std::vector<std::string> Panels() {
        std::vector<std::string> shown;
        for (const char* p : kPanels) {
            if (Shown(p)) shown.push_back(p);
        }
        return shown;
    }
    // Checkpoint, restart and secondary restart buttons of the end panels.
    std::vector<bool> EndButtons() {
        return {Find("GameLostUI/CheckpointButton").activeSelf(),
                Find("GameLostUI/RestartButton").activeSelf(),
                Find("GameLostUI/SecondaryRestartButton").activeSelf()};
    }
};

TEST_F(GameUIPanels, InMenuUntilABikeRegisters) {
    Frame();
    EXPECT_EQ(hud->State(), GameUIState::InMenu);
    EXPECT_TRUE(Panels().empty());
    SpawnBike();
    EXPECT_EQ(hud->State(), GameUIState::InGame);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_TRUE(Shown("GameOnUI/PauseButton"));
    EXPECT_FALSE(Shown("GameOnUI/LevelProgress/OpponentProgress"));
}

TEST_F(GameUIPanels, RunEndsShowTheirPanels) {
    struct Case {
        const char* name;
        std::function<void(LevelController&)> before;  // before the bike spawns
        std::function<void(LevelController&)> end;
        GameUIState state;
        std::vector<std::string> panels;
        std::vector<bool> buttons;  // checkpoint, restart, secondary restart
    };
    auto goal = [](LevelController& l) { l.SetGoalReached(); };
    auto death = [](LevelController& l) { l.SetPlayerDead(); };
    auto none = [](LevelController&) {};
    auto secondRound = [](LevelController& l) { l.SetLevelIndex(1000001); };
    auto checkpointThenDeath = [this](LevelController& l) {
        l.SetCheckpointReached(engine::CreateObject("Checkpoint"));
        l.SetPlayerDead();
    };
    const Case cases[] = {
        {"won", none, goal, GameUIState::GameWon, {"GameWonUI"}, {false, true, false}},
        {"died", none, death, GameUIState::GameLost, {"GameLostUI"}, {false, true, false}},
        {"died after a checkpoint",
         none,
         checkpointThenDeath,
         GameUIState::GameLost,
         {"GameLostUI"},
         {true, false, true}},
        // The missions of a second round are not met: its own lost panel.
        {"second round goal",
         secondRound,
         goal,
         GameUIState::GameLost,
         {"GameLostSecondRoundUI"},
         {false, true, false}},
        {"second round death",
         secondRound,
         death,
         GameUIState::GameLost,
         {"GameLostUI"},
         {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level->ResetData();
        c.before(*level);
        SpawnBike();
        StartRun();
        c.end(*level);
        EXPECT_EQ(hud->State(), c.state);
        EXPECT_EQ(Panels(), c.panels);
        EXPECT_EQ(EndButtons(), c.buttons);
        hud->OnGasUp();
    }
}

TEST_F(GameUIPanels, CheckpointRespawnAndLeavingForAnAbsentMenu) {
    SpawnBike();
    StartRun();
    level->SetCheckpointReached(engine::CreateObject("Checkpoint"));
    level->SetPlayerDead();
    Find("GameLostUI/CheckpointButton").GetComponent<engine::Button>()->Press();
    Frame();
    EXPECT_EQ(hud->State(), GameUIState::InGame);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_EQ(level->GameState(), GameState::NotStarted);

    // No menu scene and no scene controller: the HUD still leaves the level.
    hud->OnMenuClicked(true);
    EXPECT_EQ(hud->State(), GameUIState::InMenu);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(level->GameState(), GameState::Null);
}

TEST_F(GameUIPanels, PausePanelStopsTimeUntilResumed) {
    SpawnBike();
    StartRun();
    Find("GameOnUI/PauseButton").GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Panels(), std::vector<std::string>{"PauseUI"});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float time = level->GameTime();
    Frame();
    EXPECT_EQ(level->GameTime(), time);
    Find("PauseUI/PauseResumeButton").GetComponent<engine::Button>()->Press();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
}

// Every on-screen action has a key: Escape pauses and resumes, R restarts, Enter takes a panel's first
// button. A restart shows as the run's trick points cleared.
TEST_F(GameUIPanels, ThePanelsAnswerTheKeyboard) {
    auto press = [this](engine::KeyCode key) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    };
    auto restarted = [this] {
        const bool cleared = hud->GetGainedPointsDuringGame() == std::vector<int>{0, 0, 0};
        hud->AddToTrickPointsThisGame({1, 0, 0});
        return cleared;
    };
    using engine::KeyCode;
    SpawnBike();
    StartRun();
    restarted();
    press(KeyCode::Escape);
    EXPECT_EQ(Panels(), std::vector<std::string>{"PauseUI"});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    press(KeyCode::Escape);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    press(KeyCode::Escape);
    press(KeyCode::Return);  // the pause panel's first button resumes
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_FALSE(restarted());
    press(KeyCode::R);
    EXPECT_TRUE(restarted());
    press(KeyCode::Escape);
    press(KeyCode::R);  // the pause panel's restart
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_TRUE(restarted());

    // The lost panel: Enter respawns at the checkpoint when there is one, else restarts.
    StartRun();
    level->SetCheckpointReached(engine::CreateObject("Checkpoint"));
    level->SetPlayerDead();
    press(KeyCode::Return);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_EQ(level->GameState(), GameState::NotStarted);
    EXPECT_FALSE(restarted());
    level->ResetData();
    SpawnBike();
    StartRun();
    level->SetPlayerDead();
    press(KeyCode::Return);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    EXPECT_TRUE(restarted());

    // The won panel: Enter goes on to the level map (no menu here: the HUD just leaves the level).
    level->ResetData();
    SpawnBike();
    StartRun();
    level->SetGoalReached();
    press(KeyCode::Return);
    EXPECT_EQ(hud->State(), GameUIState::InMenu);
    EXPECT_TRUE(Panels().empty());
}

// Losing the focus is a phone game going to the background: the run waits under the pause panel. A
// versus race, which has no pause, runs on.
TEST_F(GameUIPanels, LosingTheFocusPausesTheRun) {
    engine::Application::ResetState();
    SpawnBike();
    StartRun();
    engine::Application::NotifyPause(true);
    EXPECT_EQ(Panels(), std::vector<std::string>{"PauseUI"});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Application::NotifyPause(false);
    EXPECT_EQ(Panels(), std::vector<std::string>{"PauseUI"});  // the player resumes

    Find("PauseUI/PauseResumeButton").GetComponent<engine::Button>()->Press();
    level->ResetData();
    level->IsVersusLevel = true;
    SpawnBike();
    engine::Application::NotifyPause(true);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameOnUI"});
    engine::Application::ResetState();
}

TEST_F(GameUIPanels, ARunEndingUnderThePausePanelShowsOnlyTheEndPanel) {
    level->IsVersusLevel = true;  // a versus race keeps running while paused
    SpawnBike();
    hud->OnPauseButtonClicked();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    level->SetPlayerDead();
    EXPECT_EQ(hud->State(), GameUIState::GameLost);
    EXPECT_EQ(Panels(), std::vector<std::string>{"GameLostUI"});
    EXPECT_EQ(EndButtons(), (std::vector<bool>{true, false, false}));  // the start is the versus checkpoint
}

TEST_F(GameUIPanels, VersusRaceCountsDownAndEndsOnTheVersusScreen) {
    level->IsVersusLevel = true;  // a versus race always counts down
    SpawnBike();
    EXPECT_FALSE(Shown("GameOnUI/PauseButton"));
    EXPECT_TRUE(Shown("GameOnUI/LevelProgress/OpponentProgress"));

    struct Seen {
        std::string text;
        float alpha;
        bool background;
    };
    std::map<float, Seen> byTimeLeft;
    engine::Text& text = *Find("Countdown/CountdownText").GetComponent<engine::Text>();
    std::string last;
    for (int i = 0; i < 40 && level->GameState() == GameState::NotStarted; ++i) {
        const float left = level->CountdownLeftTime();
        Frame();
        byTimeLeft[left] = {text.text, text.color.a, Shown("Countdown/CountDownBg")};
        last = text.text;
    }
    struct Expect {
        float left;
        const char* text;
        float alpha;
        bool background;
    };
    // Each number is fully visible for half a second, then fades; "GO!" comes without its background.
    for (const Expect e : {Expect{2.75f, "3", 1.0f, true}, Expect{2.25f, "3", 0.5f, true},
                           Expect{1.875f, "2", 1.0f, true}, Expect{0.0f, "GO!", 1.0f, false}}) {
        ASSERT_TRUE(byTimeLeft.count(e.left)) << e.left;
        const Seen& s = byTimeLeft[e.left];
        EXPECT_EQ(s.text, e.text) << e.left;
        EXPECT_FLOAT_EQ(s.alpha, e.alpha) << e.left;
        EXPECT_EQ(s.background, e.background) << e.left;
    }
    ASSERT_EQ(level->GameState(), GameState::Running);
    Frame();
    EXPECT_EQ(text.text, "");

    level->SetGoalReached();
    EXPECT_EQ(hud->State(), GameUIState::VersusModeFinish);
    EXPECT_EQ(Panels(), std::vector<std::string>{"PvpEndScreen"});
}

// The menus as the versus result panel reaches them.
class LobbyHooks : public LevelMenuHooks {
public:
    std::vector<std::string> calls;
    void SetVersusLobbyResult(bool won) override { calls.push_back(won ? "won" : "lost"); }
    void OpenVersusLobbyOnReturn() override { calls.push_back("lobby next"); }
    void SetVersusLobbyTimes(const std::string& player, const std::string& opponent) override {
        calls.push_back(player + " / " + opponent);
    }
};

// The result panel of a race won before the ghost arrived: the opponent's time runs on from the player's,
// and the panel moves on to the lobby after 5 s with "DNF" for the opponent.
TEST_F(GameUIPanels, TheVersusResultPanelMovesOnWithBothTimes) {
    LobbyHooks lobby;
    LevelMenuHooks::Set(&lobby);
    level->IsVersusLevel = true;
    SpawnBike();
    for (int i = 0; i < 60 && level->GameState() != GameState::Running; ++i)
        Frame();
    ASSERT_EQ(level->GameState(), GameState::Running);
    for (int i = 0; i < 8; ++i)
        Frame(0.25f);
    level->SetGoalReached();
    const float p = level->GameTime();
    Frame();
    const auto text = [&](const char* path) { return Find(path).GetComponent<engine::Text>()->text; };
    EXPECT_EQ(text("PvpEndScreen/PvpEndResultText"), "Victory");
    EXPECT_EQ(text("PvpEndScreen/PvpEndTimeText"), "Time: " + Helpers::FormatRaceTime(p, 2));
    const std::string playerTime = PvpNameHolder::TimeText(p);
    EXPECT_EQ(text("PvpEndScreen/PvpEndPlayer/PvpEndPlayerTimeHolder/PvpEndPlayerTime"), playerTime);
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(text("PvpEndScreen/PvpEndOpponent/PvpEndOpponentTimeHolder/PvpEndOpponentTime"),
              PvpNameHolder::TimeText(p + level->GameFinishedTime()))
        << "the ghost's time runs up from the player's";
    EXPECT_TRUE(lobby.calls.empty());
    for (int i = 0; i < 20 && lobby.calls.empty(); ++i)
        Frame(0.25f);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"won", "lobby next", playerTime + " / DNF"}));
    EXPECT_EQ(hud->State(), GameUIState::InMenu);
    LevelMenuHooks::Remove(&lobby);
}

TEST_F(GameUIPanels, CoinCountUpRunsForASecondAndHidesAfterTwo) {
    SpawnBike();
    hud->AnimateNewCollectedCollectible();
    engine::Text& coins = *Find("GameOnUI/CoinRewadText").GetComponent<engine::Text>();
    struct Expect {
        int frames;  // of 0.25 s since the pickup; the text shows the count of the frame before
        const char* text;
        bool shown;
    };
    int done = 0;
    for (const Expect e : {Expect{3, "+50", true}, Expect{5, "+100", true}, Expect{9, "+100", false}}) {
        for (; done < e.frames; ++done)
            Frame(0.25f);
        EXPECT_EQ(coins.text, e.text) << e.frames;
        EXPECT_EQ(coins.gameObject().activeSelf(), e.shown) << e.frames;
    }
}

TEST_F(GameUIPanels, ProgressBarWaitsForALevelPath) {
    SpawnBike();
    engine::Slider* bar = Find("GameOnUI/LevelProgress/PlayerProgress").GetComponent<engine::Slider>();
    bar->SetValue(0.25f);
    Frame();  // no level path in this scene: the bar is left alone
    EXPECT_EQ(bar->value, 0.25f);
    EXPECT_EQ(Find("GameOnUI/GameTimeText").GetComponent<engine::Text>()->text, "0.0");
}

}  // namespace
