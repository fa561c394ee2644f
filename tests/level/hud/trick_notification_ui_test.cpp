// The trick notifications of the authored HUD, fed through GameUI's trick hooks as the detector feeds them:
// combo points and texts, the carry-over of steps that do not count yet, the alternation of the two
// notifications with their ceremonies, and the combo still under way at the goal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/ui/text.h"
#include "level/hud/trick_notification_ui.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

constexpr const char* kHolder1 = "GameOnUI/TrickNotifications/TrickNotificationHolder1";
constexpr const char* kHolder2 = "GameOnUI/TrickNotifications/TrickNotificationHolder2";

using Step = std::pair<TrickTypes, float>;  // a kind and the detector's amount (metres of a frame)

class TrickNotifications : public HudFixture {
protected:
    void SetUp() override {
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->trickNotificationUI.size(), 2u);
        SpawnBike();
        hud->OnGasDown();
        Frame();
        ASSERT_EQ(level->GameState(), GameState::Running);
    }
    TrickNotificationUI& Notification(int i) {
        return *hud->trickNotificationUI[static_cast<std::size_t>(i)];
    }
    std::string TrickText(int i) { return Notification(i).TrickText->text; }
    std::string RewardText(int i) { return Notification(i).rewardText->text; }
    // Distance steps come a metre a frame, as the detector reports a wheelie frame by frame.
    void Do(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.first == TrickTypes::WHEELIE || s.first == TrickTypes::STOPPIE) {
                for (float left = s.second; left > 0.0f; left -= 1.0f)
                    hud->OnTrickDone(left < 1.0f ? left : 1.0f, s.first);
            } else {
                hud->OnTrickDone(s.second, s.first);
            }
        }
    }
    void Land() { hud->OnTrickEnded(); }
};

TEST_F(TrickNotifications, ACombosPointsGrowWithEachKindOfTrick) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> points;  // FLIPS, WHEELIE, TOTAL
        const char* text;
    };
    const Case cases[] = {
        {"one front flip", {{TrickTypes::FRONTFLIP, 1}}, {100, 0, 100}, "1 X FRONTFLIP "},
        {"a 20 m wheelie", {{TrickTypes::WHEELIE, 20}}, {0, 100, 100}, "20.00m WHEELIE "},
        // Three kinds: factor 2. The detector's flip amount (its place in the jump) is not the count.
        {"flips and a wheelie",
         {{TrickTypes::FRONTFLIP, 1},
          {TrickTypes::FRONTFLIP, 2},
          {TrickTypes::BACKFLIP, 1},
          {TrickTypes::WHEELIE, 12.5f}},
         {600, 125, 725},
         "2 X FRONTFLIP 1 X BACKFLIP 12.50m WHEELIE "},
        // A 9 m stoppie does not count: one kind, and the text lists only the flip.
        {"a back flip and a short stoppie",
         {{TrickTypes::BACKFLIP, 1}, {TrickTypes::STOPPIE, 9}},
         {100, 0, 100},
         "1 X BACKFLIP "},
        // All four: factor 2.5; TOTAL is truncated from its own sum.
        {"every kind",
         {{TrickTypes::FRONTFLIP, 1},
          {TrickTypes::BACKFLIP, 1},
          {TrickTypes::WHEELIE, 12.3f},
          {TrickTypes::STOPPIE, 11}},
         {500, 428, 928},
         "1 X FRONTFLIP 1 X BACKFLIP 12.30m WHEELIE 11.00m STOPPIE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud->ResetGamePoints();
        const int turn = hud->NotificationIndex();
        Do(c.steps);
        EXPECT_EQ(hud->GetGainedPointsDuringGame(), c.points) << "a combo under way counts before it lands";
        Land();
        EXPECT_EQ(hud->GetGainedPointsDuringGame(), c.points);
        EXPECT_EQ(TrickText(turn), c.text);
        EXPECT_EQ(RewardText(turn), "+ " + std::to_string(c.points[2]) + " EXP");
        EXPECT_NE(hud->NotificationIndex(), turn) << "the other notification takes the next combo";
        for (int i = 0; i < 16; ++i)  // both ceremonies over (1.8 s)
            Frame();
    }
}

TEST_F(TrickNotifications, StepsThatDoNotCountYetCarryOverTheLanding) {
    Do({{TrickTypes::WHEELIE, 6}});
    EXPECT_FALSE(Shown(kHolder1));
    Land();  // nothing shown: the landing is not taken and the 6 m stay
    EXPECT_EQ(hud->NotificationIndex(), 0);
    Do({{TrickTypes::WHEELIE, 4}});
    EXPECT_FALSE(Shown(kHolder1)) << "10 m is not yet above the start value";
    Do({{TrickTypes::WHEELIE, 1}});
    EXPECT_TRUE(Shown(kHolder1));
    EXPECT_EQ(TrickText(0), "11.00m WHEELIE ");
    Land();
    EXPECT_EQ(hud->GetGainedPointsDuringGame(), (std::vector<int>{0, 55, 55}));
}

TEST_F(TrickNotifications, TheTwoNotificationsTakeTurnsAndTheirCeremoniesEnd) {
    Do({{TrickTypes::FRONTFLIP, 1}});
    EXPECT_TRUE(Shown(kHolder1));
    Frame();
    Land();
    EXPECT_TRUE(Notification(0).isCelebrating);
    Do({{TrickTypes::BACKFLIP, 1}});
    EXPECT_TRUE(Shown(kHolder2));
    EXPECT_EQ(TrickText(1), "1 X BACKFLIP ");
    Land();
    // Both are busy with their ceremonies: this flip goes to the first, which ignores it.
    Do({{TrickTypes::BACKFLIP, 1}});
    Land();
    EXPECT_EQ(hud->NotificationIndex(), 0);
    EXPECT_EQ(hud->GetGainedPointsDuringGame(), (std::vector<int>{200, 0, 200}));
    for (int i = 0; i < 16; ++i)  // the ceremony's 1.8 s
        Frame();
    EXPECT_FALSE(Shown(kHolder1));
    EXPECT_FALSE(Shown(kHolder2));
    EXPECT_FALSE(Notification(0).isCelebrating);
    Do({{TrickTypes::FRONTFLIP, 1}});
    EXPECT_TRUE(Shown(kHolder1)) << "a notification is ready again after its ceremony";
}

// At the goal the detector stops, so the combo under way never lands. The experience award and the won
// panel both count it, once, however often they read the totals.
TEST_F(TrickNotifications, TheComboUnderWayAtTheGoalCountsOnceInTheExperienceAward) {
    LocalDataManager store(folder.Path());
    LevelData record;
    record.Index = 1;
    record.TargetTimeFor2Stars = 100;
    record.TargetTimeFor3Stars = 50;
    LevelDataManager levels({record}, {});
    LevelExperienceManager experience;
    level->SetLevelIndex(1);
    hud->AddToTrickPointsThisGame({100, 0, 100});  // a combo landed earlier
    Do({{TrickTypes::WHEELIE, 20}});
    level->SetGoalReached();
    EXPECT_EQ(hud->GetGainedPointsDuringGame(), (std::vector<int>{100, 100, 200}));
    EXPECT_EQ(hud->GetGainedPointsDuringGame(), (std::vector<int>{100, 100, 200}));
    EXPECT_EQ(experience.totalExp, 200 + 3 * experience.experiencePerStar);  // the award of this run

    // Leaving the level ends the combo and clears the run's points.
    hud->OnMenuClicked(true);
    EXPECT_EQ(hud->GetGainedPointsDuringGame(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(Shown(kHolder1));
}

}  // namespace
