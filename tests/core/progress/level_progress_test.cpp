/*
 * Checks how level records are read and doubled into a second round, and how stars, times and the
 * skip mark decide which levels are open. Records come from JSON or small builders;
 * LevelDataManager then takes progress through its own setters or from the store and answers for
 * locks, neighbours and filtered lists. Two numbers must be kept apart: the index names a record
 * and places its stars and times in the stored arrays, while the order number ranks it for
 * opening. A second-round index is 1000000 above its first-round twin and uses separate arrays.
 */
#include "core/catalogues/level_data.h"
#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/log.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The analytics code starts out as stale so that the derivation test can tell whether it was
// rewritten, in first-round records as well.
LevelData Level(int index, int order, const char* code, bool bonus = false) {
    LevelData l;
    l.Index = index;
    l.OrderNumber = order;
    l.LevelCode = code;
    l.IsBonusLevel = bonus;
    l.AnalyticsLevelCode = "stale";
    return l;
}

// Three normal levels and a bonus level after the third.
std::vector<LevelData> SmallResource() {
    return {Level(10, 0, "1"), Level(20, 1, "2"), Level(30, 2, "3"), Level(35, 2, "3B", true)};
}

TEST(LevelRecords, SecondRoundIsDerivedFromTheFirst) {
    // With three normal levels the second round moves order and code up by 3 and the index by
    // 1000000, so 35, 2, 3B becomes 1000035, 5, 6B. The letter suffix stays, and the analytics
    // code remains that of the first round.
    const std::vector<LevelData> all = DeriveSecondRound(SmallResource(), SmallResource());
    ASSERT_EQ(all.size(), 8u);
    struct Expect {
        int index, order;
        const char *code, *analytics;
    };
    const Expect expected[] = {
        {10, 0, "1", "1"},      {20, 1, "2", "2"},      {30, 2, "3", "3"},      {35, 2, "3B", "3B"},
        {1000010, 3, "4", "1"}, {1000020, 4, "5", "2"}, {1000030, 5, "6", "3"}, {1000035, 5, "6B", "3B"},
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Index, expected[i].index) << i;
        EXPECT_EQ(all[i].OrderNumber, expected[i].order) << i;
        EXPECT_EQ(all[i].LevelCode, expected[i].code) << i;
        EXPECT_EQ(all[i].AnalyticsLevelCode, expected[i].analytics) << i;
    }
    // Digits are collected across other characters, so B1x2 gives 12. Text without digits gives no
    // value, which differs from 0.
    EXPECT_EQ(DigitsValue("B1x2"), 12);
    EXPECT_FALSE(DigitsValue("B"));
}

TEST(LevelRecords, ResourceReadsNamesNumbersAndDefaults) {
    std::vector<LevelData> levels;
    std::string error;
    // The key theme matches Theme despite its case, enumerations are read from a name or a number,
    // and an unknown key is skipped. The empty object still makes a record, filled with defaults.
    ASSERT_TRUE(ReadJson(R"([{"Index":4,"theme":"Winter","Difficulty":6,"TargetTimeFor3Stars":40,
                              "Missions":{"FrontFlips":3},"Unknown":true},{}])",
                         levels, error))
        << error;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].Theme, Theme::Winter);
    EXPECT_EQ(levels[0].Difficulty, Difficulty::Hard);
    EXPECT_EQ(levels[0].TargetTimeFor3Stars, 40.0f);
    EXPECT_EQ(levels[0].Missions.FrontFlips, 3);
    // A partly given object keeps the defaults of its other fields, so BackFlips stays at 1.
    EXPECT_EQ(levels[0].Missions.BackFlips, 1);
    EXPECT_EQ(levels[1].Index, 0);
    // A lone object is refused; the top level must be an array.
    EXPECT_FALSE(ReadJson(R"({"Index":1})", levels, error));

    // Written back: every field, enumerations as numbers, floats in their 32-bit form.
    levels[0].TargetTimeFor2Stars = 45.3f;
    const std::string json = WriteJson(std::vector<LevelData>{levels[0]});
    const std::string start =
        R"([{"Index":4,"LevelPackNumber":0,"OrderNumber":0,"LevelCode":"","IsBonusLevel":false,"LevelName":"",)"
        R"("Theme":9,"Difficulty":6,"TargetTimeFor2Stars":45.3,"TargetTimeFor3Stars":40.0,"NumberOfSecretCol)";
    // The expected text stops inside a field name. This fixes the order and number forms of the
    // first fields.
    EXPECT_EQ(json.substr(0, start.size()), start);
    std::vector<LevelData> back;
    ASSERT_TRUE(ReadJson(json, back, error)) << error;
    EXPECT_EQ(back[0].Missions.FrontFlips, 3);
    EXPECT_EQ(back[0].TargetTimeFor2Stars, 45.3f);
}

// Six normal levels (orders 0..5) with bonus levels after orders 2 and 4.
std::vector<LevelData> SixLevels() {
    // A bonus level shares its order number with the normal level before it, so order 2 belongs to
    // both index 3 and index 7. Order alone does not identify a record.
    return {Level(1, 0, "1"), Level(2, 1, "2"), Level(3, 2, "3"),        Level(7, 2, "3B", true),
            Level(4, 3, "4"), Level(5, 4, "5"), Level(8, 4, "5B", true), Level(6, 5, "6")};
}

class LevelProgress : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The same list is given for both rounds, so index 3 has the twin 1000003.
        levels = std::make_unique<LevelDataManager>(SixLevels(), SixLevels());
        levels->Start();
    }
    std::unique_ptr<LevelDataManager> levels;
};

TEST_F(LevelProgress, NewPlayer) {
    // -1 means that no level has been completed. A normal level is open up to one order past the
    // highest, so order 0 is open and order 1 is locked.
    EXPECT_EQ(levels->GetHighestOpenLevelNumber(), -1);
    EXPECT_FALSE(levels->IsLevelLocked(1));
    EXPECT_TRUE(levels->IsLevelLocked(2));
    EXPECT_TRUE(levels->IsLevelLocked(7));
    EXPECT_EQ(levels->GetAmountOfLevelsCompleted(), 0);
    // 999999 stands for no time yet, in both rounds.
    EXPECT_EQ(levels->GetBestLevelTime(3), 999999.0f);
    EXPECT_EQ(levels->GetBestLevelTime(1000003), 999999.0f);
    EXPECT_EQ(levels->GetFirstLevelIndex(), 1);
    EXPECT_TRUE(levels->IsFirstBonusLevel(7));
    EXPECT_FALSE(levels->IsFirstBonusLevel(8));
    EXPECT_EQ(PlayerPrefsHelper::LastLevelOpened(), 1);
}

TEST_F(LevelProgress, StarsOpenTheNextLevelAndItsBonus) {
    // Stars on order 4 alone raise the highest number to 4; the levels before it need no stars.
    // Order 5 then opens as the next one, while 1000001, at order 6, stays locked.
    levels->SetStarsFromLevel(5, 2);  // order 4
    EXPECT_EQ(levels->GetHighestOpenLevelNumber(), 4);
    struct Case {
        int index;
        bool locked;
    };
    const Case cases[] = {{1, false}, {5, false}, {6, false}, {8, false}, {1000001, true}};
    for (const Case& c : cases)
        EXPECT_EQ(levels->IsLevelLocked(c.index), c.locked) << c.index;
    // A bonus level waits for the normal level it follows.
    levels->_highestOpenLevelOrderNumber = 3;
    // Index 5 and bonus 8 both have order 4. With the highest at 3 the normal level is next in
    // line, but the bonus needs the highest to reach 4.
    EXPECT_FALSE(levels->IsLevelLocked(5));
    EXPECT_TRUE(levels->IsLevelLocked(8));
    // Second-round levels continue the sequence after the last first-round level.
    levels->SetStarsFromLevel(6, 1);
    EXPECT_FALSE(levels->IsLevelLocked(1000001));
    EXPECT_TRUE(levels->IsLevelLocked(1000002));
}

TEST_F(LevelProgress, StarAndTimeArraysGrowAsStored) {
    store->SetLevelStars(std::vector<int>{1, 2, 3});
    EXPECT_EQ(levels->GetStarsFromLevel(1), 2);  // an empty cache is read again from the store
    levels->SetStarsFromLevel(6, 2);
    // Writing index 6 grows the array from three entries to seven, with zeros in the gap.
    EXPECT_EQ(store->LevelStars(), (std::vector<int>{1, 2, 3, 0, 0, 0, 2}));
    EXPECT_EQ(levels->GetAmountOfLevelsCompleted(), 4);
    levels->SetNewBestLevelTime(1000003, 42.5f);
    // Index 1000003 lands at position 3 of the second-round array. The gap is filled with 999999
    // because a zero would read as an unbeatable time.
    EXPECT_EQ(*store->Data()->Find("LevelTimesSR"), "[999999.0,999999.0,999999.0,42.5]");
    levels->SetNewBestLevelTime(3, 30.0f);
    EXPECT_EQ(levels->GetBestLevelTime(3), 30.0f);
    EXPECT_EQ(levels->GetBestLevelTime(1000001), 999999.0f);  // second round reads its own times only
    levels->SetNewBestLevelTime(4, std::nanf(""));            // refused
    EXPECT_EQ(levels->GetBestLevelTime(4), 999999.0f);
    // A missing array gives zeros of the asked length and ignores the fill value 7, while an
    // existing one is extended with it.
    EXPECT_EQ(LevelDataManager::FormatArray<int>(std::nullopt, 2, 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(LevelDataManager::FormatArray<int>(std::vector<int>{5}, 3, 7), (std::vector<int>{5, 7, 7}));
}

TEST_F(LevelProgress, SkipMarkAndStoredStarsSurviveARestart) {
    store->SetLevelStars(std::vector<int>{0, 3, 2, 1});  // stars up to order 2 (index 3)
    // The stars alone would give 2, so the larger mark of 7 decides. The mark is an order number
    // despite its key: skipping index 2 below stores 1.
    engine::Preferences::SetInt("SkipLevelIndex", 7);
    levels.reset();
    LevelDataManager again(SixLevels(), SixLevels());
    again.Start();
    EXPECT_EQ(again.GetHighestOpenLevelNumber(), 7);
    again.SkipLevelWithIndex(2);  // order 1: the mark moves but the highest open number never drops
    EXPECT_EQ(engine::Preferences::GetInt("SkipLevelIndex"), 1);
    EXPECT_EQ(again.GetHighestOpenLevelNumber(), 7);
    again.UnlockAllLevels();
    // This second-round bonus level has order 10, the last but one, and needs the highest number
    // to reach it.
    EXPECT_FALSE(again.IsLevelLocked(1000008));
}

TEST_F(LevelProgress, RestoredStarsAreTakenUpByTheRecomputation) {
    levels->SetStarsFromLevel(1, 3);
    store->SetLevelStars(std::vector<int>{0, 3, 3, 3, 2});  // a cloud restore writes the store directly
    // Called for its effect: it reads the stars from the store again, past the manager's cached
    // copy. Index 4 has order 3, which becomes the highest.
    levels->GetHighestOpenOrderNumber();
    EXPECT_EQ(levels->GetHighestOpenLevelNumber(), 3);
    EXPECT_EQ(levels->GetStarsFromLevel(4), 2);
}

// A damaged save or a cloud restore can hold any number as stars: they read as 0..3, with one log line.
TEST_F(LevelProgress, StoredStarsOutsideZeroToThreeAreClamped) {
    // The last two values are the ends of int. The lowest is written as a subtraction because
    // 2147483648 does not fit in an int.
    store->SetLevelStars(std::vector<int>{0, 7, -1, 2147483647, -2147483647 - 1});
    store->SetLevelStarsSecondRound(std::vector<int>{0, 9});
    engine::LogCapture log;
    levels->GetHighestOpenOrderNumber();
    EXPECT_EQ(levels->GetStarsFromLevel(1), 3);
    EXPECT_EQ(levels->GetStarsFromLevel(2), 0);
    EXPECT_EQ(levels->GetStarsFromLevel(3), 3);
    EXPECT_EQ(levels->GetStarsFromLevel(4), 0);
    EXPECT_EQ(levels->GetStarsFromLevel(1000001), 3);
    // Clamped, the first round reads 0, 3, 0, 3, 0, which makes two. The second-round level with
    // three stars is not counted here, but it does drop out of the LevelStars list below, leaving
    // 12 - 3 = 9.
    EXPECT_EQ(levels->GetAmountOfLevelsCompleted(), 2);
    EXPECT_EQ(levels->GetLevelDataAccordingToFilter(LevelSelectFilter::LevelStars).size(), 9u);
    EXPECT_EQ(log.Count("Stored stars outside 0..3"), 1u);
}

TEST_F(LevelProgress, NextAndPreviousUnderFilters) {
    levels->SetStarsFromLevel(1, 3);
    levels->SetStarsFromLevel(2, 1);  // highest open 1: orders up to 2 open
    struct Case {
        int from;
        LevelSelectFilter filter;
        int next, previous;
    };
    // LevelStars keeps levels below three stars and LevelCompletion those without stars, so from 1
    // the latter skips 2 and lands on 3. The filtered steps also stop at locked levels: from 3 the
    // next would be order 3, past the open limit of 2, hence -1. NoFilter crosses into locked
    // levels, as 6 to 1000001 shows.
    const Case cases[] = {
        {1, LevelSelectFilter::NoFilter, 2, -1},
        {7, LevelSelectFilter::NoFilter, 4, 2},  // a bonus level steps from its normal level
        {6, LevelSelectFilter::NoFilter, 1000001, 5},
        {1000006, LevelSelectFilter::NoFilter, -1, 1000005},
        {1, LevelSelectFilter::LevelCompletion, 3, -1},
        {3, LevelSelectFilter::LevelStars, -1, 2},
        {4, LevelSelectFilter::LevelStars, -1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levels->GetNextMainLevelIndexFromIndex(c.from, c.filter), c.next) << c.from;
        EXPECT_EQ(levels->GetPreviousMainLevelIndexFromIndex(c.from, c.filter), c.previous) << c.from;
    }
    // Bonus levels are left out of these lists: 6 + 6 gives 12. One level has three stars, leaving
    // 11, and two have some stars, leaving 10.
    EXPECT_EQ(levels->GetLevelDataAccordingToFilter(LevelSelectFilter::NoFilter).size(), 12u);
    EXPECT_EQ(levels->GetLevelDataAccordingToFilter(LevelSelectFilter::LevelStars).size(), 11u);
    EXPECT_EQ(levels->GetLevelDataAccordingToFilter(LevelSelectFilter::LevelCompletion).size(), 10u);
    EXPECT_EQ(levels->GetIndexOfBonusLevel(3), 7);
    EXPECT_EQ(levels->GetIndexOfBonusLevel(4), -1);
    // Orders run from 0 to 11 over both rounds, so 12 is the first without a level.
    EXPECT_EQ(levels->GetIndexFromOrderNumber(12), -1);
}

// Order numbers from the catalogue at the edge of int do not wrap when the next or previous level is asked.
TEST_F(CoreFixture, OrderNumbersAtTheEdgeOfIntDoNotWrap) {
    const int kMax = std::numeric_limits<int>::max();
    // The two orders are the ends of int. If the step past kMax wrapped round, it would land on
    // level 2 instead of finding nothing.
    LevelDataManager levels({Level(1, kMax, "1"), Level(2, -kMax - 1, "2")}, {});
    levels.Start();
    EXPECT_EQ(levels.GetNextMainLevelIndexFromIndex(1, LevelSelectFilter::NoFilter), -1);
    EXPECT_EQ(levels.GetNextMainLevelIndexFromIndex(1, LevelSelectFilter::LevelStars), -1);
    EXPECT_FALSE(levels.IsLevelLocked(2)) << "ordered before every other level";
    EXPECT_EQ(levels.GetPreviousMainLevelIndexFromIndex(2, LevelSelectFilter::LevelStars), -1);
}

TEST(PlayerPrefsHelperTest, DefaultsAndTruthValues) {
    // Preferences are shared by the whole process and this test has no fixture, so it clears them
    // before and after.
    engine::Preferences::DeleteAll();
    EXPECT_TRUE(PlayerPrefsHelper::IsFirstStart());
    EXPECT_FALSE(PlayerPrefsHelper::UseShadows());
    // An unset flag and a stored false both read as false; this call tells them apart.
    EXPECT_FALSE(PlayerPrefsHelper::IsUseShadowsSet());
    EXPECT_EQ(PlayerPrefsHelper::CurrentBike(), Bike::Motocross);
    EXPECT_FALSE(PlayerPrefsHelper::HasSetName());
    EXPECT_EQ(PlayerPrefsHelper::LastLevelOpened(), 85);  // no level manager
    PlayerPrefsHelper::SetUseShadows(false);
    EXPECT_TRUE(PlayerPrefsHelper::IsUseShadowsSet());
    engine::Preferences::SetInt("firstStart", 2);
    EXPECT_FALSE(PlayerPrefsHelper::IsFirstStart());
    // The default name carries a random number, so twenty draws test its range. Reading it stores
    // nothing, as the key check below shows.
    for (int i = 0; i < 20; ++i) {
        const std::string name = PlayerPrefsHelper::PlayerName();
        ASSERT_EQ(name.rfind("Player", 0), 0u);
        const int number = std::stoi(name.substr(6));
        EXPECT_TRUE(number >= 999 && number <= 9999) << name;
    }
    EXPECT_FALSE(engine::Preferences::HasKey("PlayerName"));
    PlayerPrefsHelper::SetPlayerName("Ann");
    EXPECT_EQ(PlayerPrefsHelper::PlayerName(), "Ann");
    engine::Preferences::DeleteAll();
}

}  // namespace
