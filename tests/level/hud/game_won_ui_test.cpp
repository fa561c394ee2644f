// The level-won panel of the authored HUD: the time roll-up, the stars one after another driven by their
// animations' calls, the point counters' final values, what it shows of the save and of the level record
// (clamped, or empty without a record) and the next-level button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "level/hud/game_won_ui.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

class WonPanel : public HudFixture {
protected:
    void SetUp() override { ASSERT_NE(hud, nullptr); }
    // Records of level 5 (code "6", "Rooftops", 2 stars at 20 s, 3 at 10 s) and level 6 after it.
    void MakeRecords() {
        levels.reset();  // the managers of an earlier case go first
        store.reset();
        store = std::make_unique<LocalDataManager>(folder.Path());
        LevelData a;
        a.Index = 5;
        a.OrderNumber = 0;
        a.LevelCode = "6";
        a.LevelName = "Rooftops";
        a.TargetTimeFor2Stars = 20;
        a.TargetTimeFor3Stars = 10;
        LevelData b = a;
        b.Index = 6;
        b.OrderNumber = 1;
        b.LevelCode = "7";
        levels = std::make_unique<LevelDataManager>(std::vector<LevelData>{a, b}, std::vector<LevelData>{});
    }
    // A run of level `index` won after `seconds`.
    void Win(int index, float seconds) {
        level->SetLevelIndex(index);
        SpawnBike();
        hud->OnGasDown();
        Frame();
        while (level->GameTime() < seconds)
            Frame(0.25f);
        level->SetGoalReached();
        ASSERT_TRUE(Shown("GameWonUI"));
    }
    std::string Text(const std::string& path) {
        return Find("GameWonUI/" + path).GetComponent<engine::Text>()->text;
    }
    GameWonUI& Panel() { return *Find("GameWonUI").GetComponent<GameWonUI>(); }
    // The state the star's animator shows ("Empty", "Appear", "Appear2", "Appear3").
    std::string StarState(int n) {
        engine::Animator& a =
            *Find("GameWonUI/WonShake/WonStars/Star" + std::to_string(n)).GetComponent<engine::Animator>();
        for (const char* s : {"Empty", "Appear", "Appear2", "Appear3"}) {
            if (a.GetCurrentAnimatorStateInfo().IsName(s)) return s;
        }
        return "?";
    }

    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<LevelDataManager> levels;
};

TEST_F(WonPanel, TheTimeRollsUpTheStarsComeInTurnAndThePointsCountUp) {
    MakeRecords();
    hud->AddToTrickPointsThisGame({600, 5, 605});  // a wheelie worth under 10 points is not counted up
    Win(5, 8.0f);
    EXPECT_EQ(Panel().StarsGot(), 3);
    EXPECT_EQ(Text("WonShake/WonTimeText"), "Time: 0.00");

    // Frames of 0.125 s: when each star starts to appear, and the roll-up halfway through.
    std::map<std::string, int> appearedAt;
    std::string halfway;
    for (int frame = 1; frame <= 80; ++frame) {
        Frame();
        if (frame == 8) halfway = Text("WonShake/WonTimeText");
        for (int n = 1; n <= 3; ++n) {
            const std::string key = "star " + std::to_string(n) + " " + StarState(n);
            if (StarState(n) != "Empty" && !appearedAt.count(key)) appearedAt[key] = frame;
        }
    }
    EXPECT_EQ(halfway, "Time: 4.00");
    EXPECT_EQ(Text("WonShake/WonTimeText"), "Time: 8.00");
    ASSERT_TRUE(appearedAt.count("star 1 Appear") && appearedAt.count("star 2 Appear2") &&
                appearedAt.count("star 3 Appear3"));
    // The first waits 1.5 s of real time; each next one starts before the previous has landed.
    EXPECT_NEAR(appearedAt["star 1 Appear"], 13, 1);
    EXPECT_LT(appearedAt["star 1 Appear"], appearedAt["star 2 Appear2"]);
    EXPECT_LT(appearedAt["star 2 Appear2"], appearedAt["star 3 Appear3"]);
    EXPECT_LE(appearedAt["star 3 Appear3"] - appearedAt["star 1 Appear"], 8);

    // After the last star the counters count up, one after another, to the run's points.
    EXPECT_EQ(Text("WonShake/WonPoints/WonFlips/WonFlipsText"), "FLIPS : 600 XP");
    EXPECT_EQ(Text("WonShake/WonPoints/WonWheelie/WonWheelieText"), "WHEELIE : 0");
    EXPECT_EQ(Text("WonShake/WonPoints/WonTotal/WonTotalText"), "TOTAL : 605 XP");
}

TEST_F(WonPanel, EachStarShakesHarderAndLonger) {
    GameWonUI& panel = Panel();
    struct Expect {
        float length;  // s
        float amplitude;
    };
    const Expect steps[] = {{0.2f, 1.0f}, {0.3f, 2.0f}, {0.4f, 3.0f}};
    panel.StartShowingStars(3);
    for (const Expect& e : steps) {
        const float amplitude = panel.currentShakeModifier;
        panel.GameStarGainFinished();
        EXPECT_FLOAT_EQ(panel.shakeTimeLeft, e.length);
        EXPECT_FLOAT_EQ(amplitude, e.amplitude);
    }
}

// What the panel shows of the stored best time and of the level record: a record run, a slower run, a
// corrupt stored time (taken as none) and a level without a record (empty texts, no crash).
TEST_F(WonPanel, ItShowsTheBestTimeAndTheRecordSafely) {
    struct Case {
        const char* name;
        int index;
        float storedBest;  // NaN: nothing stored
        bool badge;
        const char* best;
        const char* levelName;
        const char* twoStars;
        bool next;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"first finish", 5, none, true, "Personal best: 15.00", "Rooftops", "20", true},
        {"slower than the best", 5, 12.5f, false, "Personal best: 12.50", "Rooftops", "20", true},
        {"last level", 6, 99.0f, true, "Personal best: 15.00", "Rooftops", "20", false},
        {"no record", 42, none, false, "Personal best: 15.00", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRecords();
        if (!std::isnan(c.storedBest)) levels->SetNewBestLevelTime(c.index, c.storedBest);
        level->ResetData();
        Win(c.index, 15.0f);
        EXPECT_EQ(Find("GameWonUI/WonShake/WonNewRecord").activeSelf(), c.badge);
        EXPECT_EQ(Text("WonShake/WonPersonalBestText"), c.best);
        EXPECT_EQ(Text("WonLevelNameText"), c.levelName);
        EXPECT_EQ(Text("WonShake/WonTwoStarsTimeText"), c.twoStars);
        EXPECT_EQ(Panel().StarsGot(), c.index == 42 ? 1 : 2);
        EXPECT_EQ(Find("GameWonUI/WonNextLevelButton").activeSelf(), c.next);
        hud->OnMenuClicked(true);
    }
}

}  // namespace
