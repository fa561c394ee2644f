// The missions panel of the authored HUD on a second-round level: its rows and their progress from the
// level controller's counts, the one-star time running out, the banners at the end and the slide to the
// level-won panel after a win.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/trick_controller.h"
#include "core/catalogues/level_data.h"
#include "core/catalogues/level_meta_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/hud/mission_ui.h"
#include "level/hud/missions_controller.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

constexpr const char* kPanel = "MissionsController/MissionsUI";

class MissionsPanel : public HudFixture {
protected:
    void SetUp() override {
        ASSERT_NE(hud, nullptr);
        Frame();  // the HUD's first frame, where the panel joins the level controller's events
    }
    // A second-round visit of level 1 with these missions; the run starts.
    void Start(const SecondRoundLevelMissions& missions) {
        level->ResetData();
        if (meta == nullptr) meta = &engine::CreateObject("Level").AddComponent<LevelMetaData>();
        meta->Missions = missions;
        level->SetLevelIndex(1000001);
        SpawnBike();
        hud->OnGasDown();
        Frame();
        ASSERT_EQ(level->GameState(), GameState::Running);
    }
    static SecondRoundLevelMissions Missions(int front, int back, int doubles, int triples, float wheelie,
                                             float oneStar = 60.0f) {
        SecondRoundLevelMissions m;
        m.FrontFlips = front;
        m.BackFlips = back;
        m.DoubleFlips = doubles;
        m.TripleFlips = triples;
        m.WheelieDistance = wheelie;
        m.OneStarTime = oneStar;
        m.TwoStarTime = oneStar - 5;
        m.ThreeStarTime = oneStar - 10;
        return m;
    }
    std::string Row(int n, const char* part) {
        return Find(std::string(kPanel) + "/MissionRow" + std::to_string(n) + "/MissionRow" +
                    std::to_string(n) + part)
            .GetComponent<engine::Text>()
            ->text;
    }
    bool RowShown(int n) { return Shown(std::string(kPanel) + "/MissionRow" + std::to_string(n)); }
    float Fill(int n) {
        const std::string row =
            std::string(kPanel) + "/MissionRow" + std::to_string(n) + "/MissionRow" + std::to_string(n);
        return Find(row + "Bar/MissionRow" + std::to_string(n) + "Fill")
            .GetComponent<engine::Image>()
            ->fillAmount;
    }
    bool Mark(int n, const char* mark) {
        return Shown(std::string(kPanel) + "/MissionRow" + std::to_string(n) + "/MissionRow" +
                     std::to_string(n) + mark);
    }
    MissionUI& RowUI(int n) {
        return *Find(std::string(kPanel) + "/MissionRow" + std::to_string(n)).GetComponent<MissionUI>();
    }
    void Flip(bool back, int degree) { level->SetFlip(back, degree); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    LevelMetaData* meta = nullptr;
};

TEST_F(MissionsPanel, RowsShowTheFirstThreeMissionsAndTheirProgress) {
    Start(Missions(2, 0, 0, 0, 12.5f));
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_EQ(Row(1, "Name"), "FrontFlip");
    EXPECT_EQ(Row(1, "Status"), "0/2");
    EXPECT_EQ(Row(2, "Name"), "Wheelie");
    Frame();
    EXPECT_EQ(Row(2, "Status"), "0.0/12.5");
    EXPECT_FALSE(RowShown(3));
    Flip(false, 1);
    Frames(6);  // the fill animates over 0.6 s
    EXPECT_EQ(Row(1, "Status"), "1/2");
    EXPECT_FLOAT_EQ(Fill(1), 0.5f);

    // 13 m of wheelie: the goal is reached and shown as such.
    level->PlayerBike()->TrickController()->TotalWheelieDistance = 13.0f;
    Frame();
    EXPECT_EQ(Row(2, "Status"), "12.5/12.5");
    EXPECT_TRUE(Mark(2, "WinMark"));
    EXPECT_EQ(RowUI(2).MissionNameText->color, RowUI(2).WinColor);

    // A level with every mission shows the first three; a goal that is no goal is no mission.
    Start(Missions(1, 1, 1, 1, 20.0f));
    EXPECT_EQ(Row(1, "Name"), "FrontFlip");
    EXPECT_EQ(Row(2, "Name"), "BackFlip");
    EXPECT_EQ(Row(3, "Name"), "DoubleFlip");
    Start(Missions(-3, 2, 0, 0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Row(1, "Name"), "BackFlip");
    EXPECT_EQ(Row(1, "Status"), "0/2") << "the new level's row starts again";
    EXPECT_FALSE(RowShown(2));
}

// The detector reports each flip of a jump with its place in it: a triple is three back flips, a double
// and a triple.
TEST_F(MissionsPanel, ATripleFlipCountsInEveryRowItBelongsTo) {
    Start(Missions(0, 5, 0, 1, 0.0f));
    Flip(true, 1);
    Flip(true, 2);
    Flip(true, 3);
    EXPECT_EQ(Row(1, "Name"), "BackFlip");
    EXPECT_EQ(Row(1, "Status"), "3/5");
    EXPECT_EQ(Row(2, "Name"), "TripleFlip");
    EXPECT_EQ(Row(2, "Status"), "1/1");
    EXPECT_TRUE(Mark(2, "WinMark"));
    // More flips than the goal: the completed row keeps its count.
    Flip(true, 1);
    Flip(true, 2);
    Flip(true, 3);
    EXPECT_EQ(Row(2, "Status"), "1/1");
}

TEST_F(MissionsPanel, TheOneStarTimeRunsOutAndTheGoalShowsTheFailedBanner) {
    Start(Missions(1, 0, 0, 0, 0.0f, 2.0f));
    MissionsController& missions = *Find("MissionsController").GetComponent<MissionsController>();
    Flip(false, 1);  // the flip row is done in time, then the time runs out
    Frames(20);
    EXPECT_TRUE(missions.HasTimeFailed());
    EXPECT_EQ(Find(std::string(kPanel) + "/MissionsTimeLeftText").GetComponent<engine::Text>()->text, "0.0");
    EXPECT_EQ(Find(std::string(kPanel) + "/MissionsTitle").GetComponent<engine::Text>()->color,
              missions.FailColor);
    EXPECT_EQ(RowUI(1).MissionNameText->color, RowUI(1).NeutralColor);
    level->SetGoalReached();
    EXPECT_EQ(level->GameResult(), GameResult::Defeat);
    EXPECT_TRUE(Shown("MissionsController/MissionsFailedBanner"));
    EXPECT_FALSE(Shown("MissionsController/MissionsWonBanner"));
    Frames(40);
    EXPECT_FALSE(Shown("GameWonUI")) << "no win routine after failed missions";
    EXPECT_TRUE(Shown(kPanel));
}

TEST_F(MissionsPanel, AWinSlidesThePanelAwayAndOpensTheWonPanel) {
    Start(Missions(1, 0, 0, 0, 0.0f));
    Flip(false, 1);
    Frame();
    level->SetGoalReached();
    ASSERT_EQ(level->GameResult(), GameResult::Victory);
    EXPECT_TRUE(Shown("MissionsController/MissionsWonBanner"));
    EXPECT_FALSE(Shown("GameWonUI")) << "held back on a second round";
    Frames(20);  // 2.5 s: the slide is under way
    auto* rect = Find(kPanel).GetComponent<engine::RectTransform>();
    EXPECT_LT(rect->AnchoredPosition().x, -100.0f);
    Frames(4);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(Shown("GameWonUI"));

    // The next level visit puts the panel back in place.
    Start(Missions(1, 0, 0, 0, 0.0f));
    EXPECT_EQ(rect->AnchoredPosition().x, 0.0f);
    EXPECT_FALSE(Shown("MissionsController/MissionsWonBanner"));
}

TEST_F(MissionsPanel, AFirstRoundLevelHasNoMissionsPanel) {
    level->SetLevelIndex(1);
    SpawnBike();
    EXPECT_FALSE(Shown(kPanel));
}

}  // namespace
