/*
 * Checks how experience awards turn into levels, rewards, notices and stored values. An award is
 * added to the current experience, each requirement that is met is subtracted and raises the
 * level, and the level reached pays its coins and gems into the store. Fake menu and level hooks
 * supply the trick points and record what the player would be shown. The last tests push amounts
 * to the edge of int, where sums have to stop at the maximum.
 */
#include "core/hooks/level_hooks.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/level_experience_manager.h"
#include "engine/base/log.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One recorded notification. The experience and level are those after climbing, while total is the
// whole award.
struct Notice {
    int exp, level;
    bool levelUp;
    int total;
};

class RecordingMenu : public MainMenuHooks {
public:
    bool HasMainMenu() const override { return true; }
    bool HasNotificationCenter() const override { return true; }
    // The unnamed first argument is not recorded, so no test here depends on it.
    void AddExperienceNotification(int, int exp, int level, bool levelUp, int total) override {
        notices.push_back({exp, level, levelUp, total});
    }
    void UpdatePlayerInformationHolder() override { ++holderUpdates; }
    std::vector<Notice> notices;
    int holderUpdates = 0;
};

// Feeds the manager the trick points of a run and can switch on test mode; both are plain fields
// that a test may change between awards.
class FakeLevel : public LevelHooks {
public:
    bool IsTestMode() const override { return testMode; }
    int GainedPointsTotal() const override { return points; }
    bool testMode = false;
    int points = 0;
};

// Entry n: reaching level n. Entries 2 and 3 follow the worked example; the rest pay 10 coins each.
PlayerLevelDataSO Table(int entries) {
    PlayerLevelDataSO t;
    // The fields are the required experience, coins, gems, an item slot and an item number, where
    // -1 is used throughout. Entry n asks for 500 * n, so entry 4 asks for 2000.
    for (int n = 0; n < entries; ++n)
        t.PlayerLevels.push_back({500 * n, 10, 0, ItemEquipmentSlot::Head, -1});
    // Written without a check, so the table must be asked for with at least 3 entries.
    t.PlayerLevels[2] = {1000, 100, 1, ItemEquipmentSlot::Head, -1};
    if (entries > 3) t.PlayerLevels[3] = {1500, 0, 0, ItemEquipmentSlot::Head, -1};
    return t;
}

class Experience : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        MainMenuHooks::Set(&menu);
        LevelHooks::Set(&level);
    }
    void TearDown() override {
        MainMenuHooks::Set(nullptr);
        LevelHooks::Set(nullptr);
        CoreFixture::TearDown();
    }
    RecordingMenu menu;
    FakeLevel level;
};

TEST_F(Experience, GoalAwardClimbsAndPaysTheLevelReached) {
    LevelExperienceManager xp(Table(30));
    xp.currentExperience = 800;
    level.points = 450;
    xp.LevelFinishedWithStars(2);  // 450 + 2 * 250 = 950
    EXPECT_EQ(xp.currentLevel, 2);
    // 800 + 950 = 1750, and level 2 takes 1000 of that, which leaves 750. The 100 coins and the
    // gem come from entry 2, the level reached, and not from the level left behind.
    EXPECT_EQ(xp.currentExperience, 750);
    EXPECT_EQ(store->Coins(), 100);
    EXPECT_EQ(store->Gems(), 1);
    ASSERT_EQ(menu.notices.size(), 1u);
    EXPECT_EQ(menu.notices[0].exp, 750);
    EXPECT_EQ(menu.notices[0].level, 2);
    EXPECT_TRUE(menu.notices[0].levelUp);
    EXPECT_EQ(menu.notices[0].total, 950);
    EXPECT_EQ(store->PlayerLevel(), 2);
    EXPECT_EQ(store->PlayerExperience(), 750);

    // Trick points are capped at 2000.
    level.points = 5000;
    menu.notices.clear();
    xp.LevelFinishedWithStars(3);
    // 5000 points count as 2000, and three stars add 3 * 250, which makes 2750. The cap applies to
    // the points alone, not to the stars.
    EXPECT_EQ(menu.notices.at(0).total, 2750);
}

TEST_F(Experience, AwardsAgainstTheRequirement) {
    struct Case {
        int startLevel, startExp, amount;
        int level, exp;
        bool levelUp;
    };
    // Rows come in pairs around a limit: one point short stays on the level, and the exact amount
    // climbs and leaves 0. A table of 30 ends at entry 29, so leaving level 29 already uses the
    // fixed 22000.
    const Case cases[] = {
        {1, 0, 999, 1, 999, false},
        {1, 0, 1000, 2, 0, true},     // exactly the requirement
        {29, 0, 22000, 30, 0, true},  // past the table: cap + start need
        {29, 0, 21999, 29, 21999, false},
    };
    for (const Case& c : cases) {
        // The store outlives the separate cases, so each one sets its starting level and
        // experience by hand.
        LevelExperienceManager xp(Table(30));
        xp.currentLevel = c.startLevel;
        xp.currentExperience = c.startExp;
        xp.AddExperience(c.amount, true);
        EXPECT_EQ(xp.currentLevel, c.level) << c.amount;
        EXPECT_EQ(xp.currentExperience, c.exp) << c.amount;
        EXPECT_EQ(xp.wasLevelUp, c.levelUp) << c.amount;
    }
    LevelExperienceManager xp(Table(30));
    xp.currentLevel = 40;
    EXPECT_EQ(xp.GetExperienceRequiredForNextLevel(), 22000);
    EXPECT_EQ(xp.PlayerLevelDataSO.GetCoinReward(40), 100);  // entry 2 past the table
}

TEST_F(Experience, ALargeAwardEndsWithOneNoticeAndOneStore) {
    LevelExperienceManager xp(Table(30));
    xp.AddExperience(100000, true);
    // Walk the table by hand: leaving level n needs entry n + 1.
    int expected = 1, left = 100000;
    // Reaching level 19 takes 94500 in all and level 20 would take 104500, so 100000 ends on level
    // 19 with 5500 left.
    for (int need = 1000; left >= need;) {
        left -= need;
        ++expected;
        need = expected + 1 < 30 ? (expected + 1 == 3 ? 1500 : 500 * (expected + 1)) : 22000;
    }
    EXPECT_EQ(xp.currentLevel, expected);
    EXPECT_EQ(xp.currentExperience, left);
    // Eighteen levels are gained in one award, yet the player gets a single notice and the menu a
    // single refresh.
    ASSERT_EQ(menu.notices.size(), 1u);
    EXPECT_EQ(menu.holderUpdates, 1);
    EXPECT_EQ(store->PlayerLevel(), expected);
}

TEST_F(Experience, ARequirementOfZeroCountsAsOne) {
    PlayerLevelDataSO table = Table(5);
    // Taken literally, a requirement of 0 would use up nothing and -4 would add experience with
    // every level, so both are raised to 1 to make sure the climb uses up the award.
    table.PlayerLevels[2].RequiredExperience = 0;
    table.PlayerLevels[3].RequiredExperience = -4;
    LevelExperienceManager xp(table);
    engine::LogCapture log;
    xp.AddExperience(3, true);
    EXPECT_EQ(xp.currentLevel, 3);  // 1 -> 2 -> 3 at one XP each, 1 left
    EXPECT_EQ(xp.currentExperience, 1);
    // Two entries are faulty, but the error is logged once, not once for each level.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "using 1"), 1u);
}

TEST_F(Experience, TestModeAddsNothing) {
    level.testMode = true;
    LevelExperienceManager xp(Table(30));
    xp.AddExperience(5000, true);
    EXPECT_EQ(xp.currentLevel, 1);
    EXPECT_TRUE(menu.notices.empty());
    // An empty store shows that test mode writes nothing at all, not even unchanged values.
    EXPECT_EQ(store->Data()->Count(), 0u);
}

}  // namespace

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Stored values and authored caps at the edge of int (a damaged save, a cloud copy, a mistyped table) stop
// there instead of wrapping round: coins never turn negative, levels never wrap.
TEST_F(Experience, AmountsAtTheEdgeOfIntSaturate) {
    // The reward of 100 coins does not fit in the 5 that are left, so the sum stops at the
    // maximum; the gems are already there.
    store->SetCoins(kMax - 5);
    store->SetGems(kMax);
    LevelExperienceManager xp(Table(30));
    xp.AddExperience(1000, true);  // level 2: 100 coins and a gem
    EXPECT_EQ(xp.currentLevel, 2);
    EXPECT_EQ(store->Coins(), kMax);
    EXPECT_EQ(store->Gems(), kMax);

    xp.currentLevel = kMax - 1;
    xp.currentExperience = 30000;
    EXPECT_EQ(xp.GetExperienceRequiredForNextLevel(), 22000);
    // 30000 + 50000 would pay for three steps of 22000, but only one level is left, so the climb
    // must not count past the maximum.
    xp.AddExperience(50000, true);  // three levels up from one below the top
    EXPECT_EQ(xp.currentLevel, kMax);
    EXPECT_EQ(store->PlayerLevel(), kMax);
    EXPECT_EQ(xp.PlayerLevelDataSO.GetCoinReward(kMax), 100);

    PlayerLevelDataSO capped = Table(3);
    // Level 10 lies past this table of 3, so its requirement is the cap plus a further amount, and
    // that sum would overflow with the cap at the maximum.
    capped.ExperienceNeedCap = kMax;
    EXPECT_EQ(capped.GetNextLevelLevelRequirements(10), kMax) << "not a negative requirement";
    level.points = kMax;
    LevelExperienceManager big(capped);
    // Three stars at this value overflow before the trick points are even added, so both the
    // product and the sum have to saturate.
    big.experiencePerStar = kMax;
    big.currentLevel = 10;
    big.LevelFinishedWithStars(3);
    // Earlier awards in this test left notices of their own, so the newest one is read from the
    // end.
    EXPECT_EQ(menu.notices.back().total, kMax);
}

}  // namespace
