/*
 * Exercises the bike side of the game: catalogue lookups, ownership, the chosen bike, test drives
 * paid for with an ad, and the model shown in the garage. The Bikes fixture puts fake ad, menu and
 * level hooks in place before it builds and starts the manager. Tests then raise the ad events by
 * hand and read the results from the store, the recorded menu calls and the manager itself. The
 * later tests need no fixture: they cover the table of test drive levels, flag and material
 * lookup, and the spawning of a garage model from a template file.
 */
#include "core/progress/bike_data_manager.h"
#include "core/catalogues/game_data.h"
#include "core/hooks/level_hooks.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/core/core_fixture.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// The id is also cast to the Bike value, so in these tests a catalogue id and its enum value are
// interchangeable.
BikeDataSO Entry(int id, const char* name) {
    BikeDataSO b;
    b.id = id;
    b.Name = name;
    b.BikeType = static_cast<Bike>(id);
    b.BikeSprite = std::string(name) + ".png";
    return b;
}

// By position this gives 0: id 9, 1: id 1, 2: empty, 3: id 2, 4: id 5. Expected values in the
// lookup test depend on this layout.
BikeDataStorageSO Catalogue() {
    BikeDataStorageSO c;
    // Position 0 is skipped by the index lookups; empty entries are passed over.
    c.BikeDataSOsOrdered = {Entry(9, "X"), Entry(1, "Motocross"), std::nullopt, Entry(2, "Trial"),
                            Entry(5, "Dirt Bike")};
    return c;
}

// Stands in for the ad service. It only records what was requested; a test plays the outcome by
// invoking the rewarded or failed event.
class Ads : public AdHooks {
public:
    bool HasAdManager() const override { return true; }
    void TryToShowRewardedAd(RewardedAdPlacement placement) override { requested.push_back(placement); }
    std::vector<RewardedAdPlacement> requested;
};

// Writes different menu calls into one list, so a test can check their order as well as their
// number. The reward screen entry is the state as a number, then the sprite, then the text.
class Menu : public MainMenuHooks {
public:
    bool HasMainMenu() const override { return true; }
    void EquipCurrentBike(bool) override { calls.push_back("equip"); }
    void SetTestDriveButton() override { calls.push_back("button"); }
    void OnLevelSelectionButtonClicked() override { calls.push_back("continue"); }
    void OpenRewardScreenWithState(RewardedState state, const std::string& sprite,
                                   const std::string& text) override {
        calls.push_back(std::to_string(static_cast<int>(state)) + " " + sprite + " " + text);
    }
    std::vector<std::string> calls;
};

class Versus : public LevelHooks {
public:
    bool IsVersusLevel() const override { return versus; }
    bool versus = false;
};

// Hooks are set before the manager exists and cleared after it is gone, so it never runs without
// them. They are global pointers to members of the fixture, and leaving one set would let the next
// test reach a destroyed object.
class Bikes : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        AdHooks::Set(&ads);
        MainMenuHooks::Set(&menu);
        LevelHooks::Set(&level);
        bikes = std::make_unique<BikeDataManager>(Catalogue(), BikeTestDriveUnlockAtLevel{});
        bikes->Start();
    }
    void TearDown() override {
        // Must come first, while the hooks are still set and before the base fixture takes down
        // its own state.
        bikes.reset();
        AdHooks::Set(nullptr);
        MainMenuHooks::Set(nullptr);
        LevelHooks::Set(nullptr);
        CoreFixture::TearDown();
    }
    Ads ads;
    Menu menu;
    Versus level;
    std::unique_ptr<BikeDataManager> bikes;
};

TEST_F(Bikes, CatalogueLookupsInGarageOrder) {
    const BikeDataStorageSO c = Catalogue();
    // Stepping on from the last bike wraps to position 1, passing over id 9 at position 0.
    // Stepping back from id 1 wraps to the last bike in the same way.
    EXPECT_EQ(c.GetNextBikeInOrderFromId(5, true), 1);
    EXPECT_EQ(c.GetNextBikeInOrderFromId(1, false), 5);
    // Id 3 is not in the catalogue, and both directions then land on the last bike, id 5.
    EXPECT_EQ(c.GetNextBikeInOrderFromId(3, true), 5);
    EXPECT_EQ(c.GetNextBikeInOrderFromId(3, false), 5);
    // Id 9 has no index because position 0 is left out of this search, yet the lookup by id
    // further down does find its data. Code that needs the record should not go through the index.
    EXPECT_EQ(c.GetBikeIndexFromId(9), -1);
    // The empty slot is counted, so Trial is at 3 and not 2.
    EXPECT_EQ(c.GetBikeIndexFromId(2), 3);
    EXPECT_EQ(c.GetBikeDataForId(9)->Name, "X");
    EXPECT_FALSE(c.GetBikeDataForId(4));
}

TEST_F(Bikes, PurchasesAndTheChosenBike) {
    EXPECT_TRUE(bikes->IsBikeOpen(Bike::Motocross));
    bikes->SetCurrentBike(Bike::Trial);  // not owned: the choice stays
    EXPECT_EQ(PlayerPrefsHelper::CurrentBike(), Bike::Motocross);
    // With true the menu is asked to equip the bike. The fake menu only records that call, so the
    // stored choice is still Motocross until SetCurrentBike is called below.
    bikes->PurchaseBike(Bike::Trial, true);
    // The default bike is written out along with the purchase, although it was never bought.
    EXPECT_EQ(store->PlayerBikes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"equip", "button"}));
    engine::LogCapture log;
    // Buying an owned bike logs and leaves the list alone, so no id is stored twice.
    bikes->PurchaseBike(Bike::Trial, false);
    EXPECT_TRUE(log.Contains("Bike already owned! Trial"));
    EXPECT_EQ(store->PlayerBikes(), (std::vector<int>{1, 2}));
    bikes->SetCurrentBike(Bike::Trial);
    EXPECT_EQ(bikes->CurrentBike(), Bike::Trial);
}

TEST_F(Bikes, AStoredNullCountsAsTheDefaultBike) {
    // This stores a null list, which is not the same as storing nothing. The default has to be
    // filled in before a purchase is added, or buying id 5 would leave the player without id 1.
    store->SaveData(std::optional<std::vector<int>>(), "dghrghrfh");
    EXPECT_TRUE(bikes->IsBikeOpen(Bike::Motocross));
    bikes->PurchaseBike(Bike::DirtBike, false);
    EXPECT_EQ(store->PlayerBikes(), (std::vector<int>{1, 5}));
}

TEST_F(Bikes, TestDriveStates) {
    // Follows one drive through its states: requested, active, paused and ended. CurrentBike
    // reports the drive's bike only while it is active, so asking for the ad changes nothing yet.
    bikes->TryToShowTestDriveAd(Bike::DirtBike);
    EXPECT_EQ(ads.requested, std::vector<RewardedAdPlacement>{RewardedAdPlacement::TestDrive});
    EXPECT_EQ(bikes->CurrentBike(), Bike::Motocross);  // requested
    int watched = 0, failed = 0;
    bikes->OnTestDriveWatched.Subscribe([&] { ++watched; });
    bikes->OnTestDriveAdFailed.Subscribe([&] { ++failed; });
    ads.OnRewardedAdRewarded.Invoke(RewardedAdPlacement::SkipLevel);  // other placements change nothing
    EXPECT_FALSE(bikes->IsTestDriveOn());
    ads.OnRewardedAdRewarded.Invoke(RewardedAdPlacement::TestDrive);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(bikes->CurrentBike(), Bike::DirtBike);  // active
    // The menu moves on first and opens the reward screen second; swapping the two calls would
    // fail here.
    EXPECT_EQ(menu.calls,
              (std::vector<std::string>{"continue", "3 Dirt Bike.png Unlocked test drive for Dirt Bike!"}));
    level.versus = true;
    // A versus level hides the drive's bike behind the player's own without the drive being ended.
    EXPECT_EQ(bikes->CurrentBike(), Bike::Motocross);
    level.versus = false;
    bikes->ToggleTestDriveBoolButKeepBike(false);  // paused
    EXPECT_EQ(bikes->CurrentBike(), Bike::Motocross);
    // Pausing keeps the bike on record, which is the difference from EndTestDrive, where it goes
    // back to Null.
    EXPECT_EQ(bikes->_testDriveBike, Bike::DirtBike);
    bikes->EndTestDrive();
    EXPECT_EQ(bikes->_testDriveBike, Bike::Null);
    EXPECT_EQ(PlayerPrefsHelper::CurrentBike(), Bike::Motocross);  // never stored by the drive

    bikes->TryToShowTestDriveAd(Bike::Trial);
    // A failed ad clears the requested bike too, so a later reward cannot start a drive that was
    // already given up.
    ads.OnRewardedAdFailed.Invoke(RewardedAdPlacement::TestDrive);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(bikes->_testDriveBike, Bike::Null);
}

TEST_F(Bikes, ASecondManagerStaysInert) {
    engine::LogCapture log;
    // A local object, so it is destroyed at the end of the test, before the fixture's own manager.
    // Its constructor logs the clash and must leave Instance pointing at the first.
    BikeDataManager second(Catalogue(), BikeTestDriveUnlockAtLevel{});
    EXPECT_TRUE(log.Contains("There are multiple bikedatamanagers!"));
    EXPECT_EQ(BikeDataManager::Instance(), bikes.get());
}

TEST(TestDriveTable, LevelsAndTheHighestOffers) {
    BikeTestDriveUnlockAtLevel table;
    // A level of -1 marks a bike without a test drive. The other rows are deliberately not in
    // order of level, so the choice of the highest offers cannot rely on the order of the table.
    table.TestDriveUnlockedAt = {{"Null", Bike::Null, -1},    {"Motocross", Bike::Motocross, -1},
                                 {"Trial", Bike::Trial, 2},   {"RoyalEnfield", Bike::RoyalEnfield, 6},
                                 {"Monkey", Bike::Monkey, 4}, {"DirtBike", Bike::DirtBike, 9}};
    EXPECT_EQ(table.GetBikeTestDriveLevel(Bike::Monkey), 4);
    EXPECT_EQ(table.GetBikeTestDriveLevel(Bike::Phantom), -1);       // past the table
    EXPECT_EQ(table.GetHighestAvailableTestDrives(2), Bike::Trial);  // no level manager: nothing open
    // Nothing hands this manager to the table; while it exists the table finds it on its own and
    // reads the highest open level from it.
    LevelDataManager levels({}, {});
    levels._highestOpenLevelOrderNumber = 7;
    // The pick is random among the two highest offers, so either is accepted. Twenty draws make it
    // very likely that a wrong candidate would show up: if Trial were let in as a third, all draws
    // would miss it about 3 times in 10000.
    for (int i = 0; i < 20; ++i) {
        const Bike b =
            table.GetHighestAvailableTestDrives(2);  // the last two below 7 by level: Monkey, RoyalEnfield
        EXPECT_TRUE(b == Bike::Monkey || b == Bike::RoyalEnfield) << static_cast<int>(b);
    }
}

TEST(GameDataTest, FlagsByRegionCode) {
    std::vector<std::string> flags;
    for (int i = 0; i < 140; ++i)
        flags.push_back("sprites/flags/f" + std::to_string(i) + ".png");
    // Replaces one entry so that a single file is named after a region code; the upper-case "FI"
    // must still find it.
    flags[3] = "sprites/flags/fi.png";
    GameData data(BikeDataStorageSO{}, {"none", "plank"}, "ghost", flags);
    EXPECT_EQ(data.GetFlagSprite("FI"), "sprites/flags/fi.png");
    // An empty code and an unknown one both fall back to the entry at index 135, so the flag list
    // must be at least that long for the fallback to exist.
    EXPECT_EQ(data.GetFlagSprite(""), flags[135]);
    EXPECT_EQ(data.GetFlagSprite("zz"), flags[135]);
    EXPECT_EQ(data.GetMaterial(MaterialType::Plank), "plank");
    // The list has no entry for White, and the answer is an empty path.
    EXPECT_EQ(data.GetMaterial(MaterialType::White), "");
}

}  // namespace

namespace {

TEST(GarageModel, PartsAreCopiedUnderANewObjectAtTheirDisplacedPositions) {
    TempFolder content;
    std::filesystem::create_directories(content.Path() + "/templates");
    // Frame sits inside Body and is named by its full path, while Bare is not listed as a part.
    // This separates copying the listed parts from copying the whole tree.
    engine::WriteFileAtomic(content.Path() + "/templates/garage.json", R"({
      "name": "Garage",
      "components": [ { "type": "MenuBikeParts",
                        "MenuBikeGameObjects": [ { "object": "Garage/Body/Frame" }, { "object": "Garage/Wheel" } ],
                        "OffsetForBikeParts": [0, 1, 0], "OffsetRotationForBikeParts": [0, 90, 0] } ],
      "children": [ { "name": "Body", "position": [1, 0, 0], "children": [ { "name": "Frame", "position": [0, 2, 0] } ] },
                    { "name": "Wheel", "position": [0, 0, 3] },
                    { "name": "Bare" } ] })");
    engine::EngineConfig config;
    config.contentDir = content.Path();
    // The engine has to be alive before any object is created, and its content folder is what the
    // template path of the bike is relative to.
    engine::Engine engine(config);
    BikeDataStorageSO catalogue;
    BikeDataSO trial = Entry(2, "Trial");
    trial.BikePrefabForGarage = "templates/garage.json";
    catalogue.BikeDataSOsOrdered = {std::nullopt, Entry(1, "Motocross"), trial};
    BikeDataManager bikes(catalogue, BikeTestDriveUnlockAtLevel{});
    engine::SceneObject& strip = engine::CreateObject("Strip");

    engine::SceneObject* model = bikes.SpawnBikeUnderTransform(strip.transform(), 2);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), "Trial");
    EXPECT_EQ(model->transform().Parent(), &strip.transform());
    // The offset and rotation from the template go on the new parent object, so the parts below
    // keep their own positions.
    EXPECT_EQ(model->transform().LocalPosition().y, 1.0f);
    EXPECT_NEAR(model->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
    // Frame and Wheel hang directly under the model; Body and Bare are not brought along. The
    // count is asserted because the next lines dereference both children.
    ASSERT_EQ(model->transform().ChildCount(), 2);
    const engine::Vector3 frame = model->transform().GetChild(0)->LocalPosition();
    const engine::Vector3 wheel = model->transform().GetChild(1)->LocalPosition();
    // Body's (1, 0, 0) and Frame's (0, 2, 0) add up to (1, 2, 0): a part lifted out of its parent
    // must take the parent's displacement with it.
    EXPECT_EQ(frame.x, 1.0f);
    EXPECT_EQ(frame.y, 2.0f);
    EXPECT_EQ(wheel.z, 3.0f);

    engine::LogCapture log;
    // A bike without a template gives a null pointer and a log line with its id, so callers have
    // to check the result.
    EXPECT_FALSE(bikes.SpawnBikeUnderTransform(strip.transform(), 1));  // no garage template
    EXPECT_TRUE(log.Contains("BIKE IS MISSING MENUBIKEPARTS! 1"));
}

}  // namespace
