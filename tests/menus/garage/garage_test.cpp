// The garage: browsing, buying and equipping bikes, the test drive offer, and the orbit camera.
#include <cmath>
#include <string>

#include "core/store/player_prefs_helper.h"
#include "engine/camera/virtual_camera.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/garage/bike_select_button.h"
#include "menus/garage/garage_camera_handler.h"
#include "menus/mainmenu/menu_widgets.h"
#include "tests/menus/garage_fixture.h"

namespace {

using S = MainMenuState;

// The 200 gems pay for the 120 gem bike but leave too little for the 500 gem one. Coins are 0, so
// bike purchases here can only be paid in gems.
class GarageTest : public GarageFixture {
protected:
    void SetUp() override { OpenGarage(20, 0, 200); }
    BikeCustomizationUI& Garage() { return *menu->CustomizeBikeUI.Get(); }
    std::string ShownName() { return TextOf("BikeInfoName"); }
};

TEST_F(GarageTest, ArrowsWrapOverTheBikesAndLeavingShowsTheEquippedBikeAgain) {
    BikeCustomizationUI& garage = Garage();
    // Index 0 of the catalogue is not a selectable bike: browsing covers 1 to count - 1, so there
    // is one tile fewer than entries. With at least 3 entries there are two bikes to step between.
    const int count = garage.CatalogueCount();
    ASSERT_GE(count, 3);
    EXPECT_EQ(garage.currentBikeIndex, 1);
    EXPECT_EQ(static_cast<int>(garage.BikeSelectButtons.size()), count - 1);
    // Going back from the first bike wraps to count - 1 instead of reaching 0, and the following
    // step forward wraps to 1 again.
    Click("BikePrevious");
    EXPECT_EQ(garage.currentBikeIndex, count - 1);
    Click("BikeNext");
    EXPECT_EQ(garage.currentBikeIndex, 1);
    Click("BikeNext");
    EXPECT_EQ(garage.currentBikeIndex, 2);
    EXPECT_EQ(ShownName(), "Trial");
    ASSERT_NE(garage.ShownModel(), nullptr);
    EXPECT_TRUE(garage.ShownModel()->activeSelf());
    // Exactly one tile is highlighted: the shown bike's.
    int highlighted = 0;
    // The right tile adds 1 and a wrong one adds 100, so the sum is 1 only when the tile of bike 2
    // is highlighted and no other is.
    for (const auto& tile : garage.BikeSelectButtons)
        highlighted += tile->IsHighlighted() ? (tile->OwnGarageIndex == 2 ? 1 : 100) : 0;
    EXPECT_EQ(highlighted, 1);
    // Not owned: no continue. The level-progress bike is earned, not sold; the next one is for sale.
    EXPECT_FALSE(On("BikeContinueButton"));
    EXPECT_FALSE(On("BikeBuyButton"));
    EXPECT_EQ(TextOf("BikeRequiresText"), "Beat level 4 to unlock!");
    Click("BikeNext");
    EXPECT_FALSE(On("BikeContinueButton"));
    EXPECT_TRUE(On("BikeBuyButton"));
    EXPECT_FALSE(On("BikeRequiresText"));

    // Browsing has not equipped anything, so coming back to the garage must drop the browsed index
    // and return to bike 1.
    menu->SetMainMenuState(S::Levels);
    menu->SetMainMenuState(S::CustomizeBike);
    Frames(1);
    EXPECT_EQ(garage.currentBikeIndex, 1);
    EXPECT_EQ(ShownName(), "Motocross");
}

TEST_F(GarageTest, ABikeIsBoughtWithGemsAndEquippedAndAShortBalanceOpensTheShop) {
    BikeCustomizationUI& garage = Garage();
    // The Bike value doubles as the catalogue index, and a bike can be shown without being owned.
    garage.SelectBikeWithIndex(static_cast<int>(Bike::RoyalEnfield));  // 120 gems
    Frames(1);
    Click("BikeBuyButton");
    ASSERT_TRUE(On("ConfirmationWindow"));
    EXPECT_EQ(TextOf("ConfirmationSmallText"), "Do You Want To Buy Royal Enfield?");
    Click("ConfirmationYes");
    // One yes unlocks the bike, equips it and takes 120 of the 200 gems, leaving 80. The continue
    // button then replaces the buy button.
    EXPECT_TRUE(bikes->IsBikeOpen(Bike::RoyalEnfield));
    EXPECT_EQ(bikes->CurrentBike(), Bike::RoyalEnfield);
    EXPECT_EQ(store->Gems(), 80);
    EXPECT_TRUE(On("BikeContinueButton"));
    EXPECT_FALSE(On("BikeBuyButton"));
    EXPECT_EQ(TextOf("FreeTicketWindowTitle"), "Bike Bought");
    Click("RewardMiddleOk");

    // 500 gems for the last bike: the counter flashes and the shop opens, no dialog.
    garage.SelectBikeWithIndex(static_cast<int>(Bike::Phantom));
    Frames(1);
    // 80 gems are left against a price of 500, so the price is already red before the click.
    EXPECT_EQ(ColorOf("BikePrice"), (engine::Color{1, 0, 0, 1}));
    Click("BikeBuyButton");
    EXPECT_FALSE(On("ConfirmationWindow"));
    EXPECT_EQ(menu->CurrentState(), S::Shop);
    EXPECT_TRUE(menu->resourcesUI->IsFlashing());
    EXPECT_FALSE(bikes->IsBikeOpen(Bike::Phantom));
}

TEST_F(GarageTest, AnUnknownStoredBikeShowsTheFirstBike) {
    // No bike has the value 42. The garage is initialized again so that it reads the stored value
    // and falls back to index 1.
    PlayerPrefsHelper::SetCurrentBike(static_cast<Bike>(42));
    Garage().InitializeBikeGarage();
    EXPECT_EQ(Garage().currentBikeIndex, 1);
    EXPECT_EQ(ShownName(), "Motocross");
}

TEST_F(GarageTest, TheTestDriveOpensAtItsLevelWithAVideoAndIsReportedWhenWatched) {
    BikeCustomizationUI& garage = Garage();
    const Bike bike = Bike::Trial;
    // The level is read from the game's data, so the cases below move with it. It must be at least
    // 2 to keep level - 2 from going negative.
    const int level = garage.bikeTestDriveUnlockAtLevelSO.GetBikeTestDriveLevel(bike);
    ASSERT_GE(level, 2);
    struct Case {
        int highest;
        bool video;
        bool open;
    };
    // The limit lies at level - 2: for a level of 10, a highest order number of 7 keeps the offer
    // closed and 8 opens it. The last case has reached the level but has no video, which also
    // keeps it closed.
    const Case cases[] = {{level - 3, true, false}, {level - 2, true, true}, {level - 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        levels->_highestOpenLevelOrderNumber = c.highest;
        ads.available = c.video;
        // Selecting the bike again makes the garage re-evaluate the offer after the level and the
        // video were changed directly.
        garage.SelectBikeWithIndex(static_cast<int>(bike));
        Frames(1);
        // A closed offer keeps its button; only the text and the result of
        // GetTestDriveActivityForBike change.
        EXPECT_TRUE(On("TestDriveButton"));
        EXPECT_EQ(garage.GetTestDriveActivityForBike(bike), c.open);
        EXPECT_EQ(TextOf("TestDriveText") == "Test\nDrive", c.open);
    }
    levels->_highestOpenLevelOrderNumber = level - 3;
    // The level number was written directly, so the button is refreshed by hand. With the level
    // out of reach the text names the level.
    garage.SetTestDriveButton();
    EXPECT_EQ(TextOf("TestDriveText"), "Test Drive Unlocks At\nLevel " + std::to_string(level));
    Click("TestDriveButton");
    // The closed offer still opens the dialog, but only as a message, without a yes button.
    EXPECT_FALSE(On("ConfirmationYes"));
    EXPECT_EQ(TextOf("ConfirmationSmallText"),
              "Reach Level " + std::to_string(level) + " to unlock test drive for Trial");
    Click("ConfirmationNo");

    // A change of availability alone refreshes the button.
    levels->_highestOpenLevelOrderNumber = level - 2;
    ads.available = true;
    // Setting the fake's flag raises no event, so it is invoked here. No bike is selected again,
    // which shows that the event alone is enough.
    ads.OnRewardedAvailabilityChanged.Invoke();
    EXPECT_EQ(TextOf("TestDriveText"), "Test\nDrive");
    Click("TestDriveButton");
    Click("ConfirmationYes");
    ASSERT_EQ(ads.requested.size(), 1u);
    EXPECT_EQ(ads.requested[0], RewardedAdPlacement::TestDrive);
    // Accepting only requests the video. The test drive must not start before the provider reports
    // it as watched.
    EXPECT_FALSE(bikes->IsTestDriveOn());
    ads.Watch(RewardedAdPlacement::TestDrive);
    Frames(1);
    // The reward switches the test drive on, makes the unowned bike the current one and moves the
    // menu on to the levels.
    EXPECT_TRUE(bikes->IsTestDriveOn());
    EXPECT_EQ(bikes->CurrentBike(), bike);
    EXPECT_EQ(menu->CurrentState(), S::Levels);
    // An owned bike has no offer and no badge.
    garage.SelectBikeWithIndex(static_cast<int>(Bike::Motocross));
    EXPECT_FALSE(On("TestDriveButton"));
}

class OrbitCameraTest : public GarageFixture {
protected:
    void SetUp() override { OpenGarage(); }
    GarageCameraHandler& Orbit() { return *FindAny("BikeScreen")->GetComponent<GarageCameraHandler>(); }
};

TEST_F(OrbitCameraTest, ElevationStaysInRangeAndALimitReversesTheIdleTurn) {
    GarageCameraHandler& orbit = Orbit();
    EXPECT_GT(orbit.length, 0.0f);
    // The amounts are far beyond the range, so elevation ends exactly on its limits of 80 and 0
    // whatever it started at.
    orbit.RotateCamera(0, 500);
    EXPECT_EQ(orbit.fii, 80.0f);
    orbit.RotateCamera(0, -900);
    EXPECT_EQ(orbit.fii, 0.0f);

    const float speed = orbit.AutoRotatingSpeed;
    orbit.theta = -150;
    // A positive horizontal amount lowers theta. From -150 this passes -160, so theta is held
    // there and the idle speed changes sign.
    orbit.RotateCamera(30, 0);  // a drag past -160
    EXPECT_EQ(orbit.theta, -160.0f);
    EXPECT_EQ(orbit.AutoRotatingSpeed, -speed);
    orbit.theta = -5;
    // From -5 this goes past the other limit, 0, and the second reversal restores the original
    // speed. The idle turn therefore swings between -160 and 0.
    orbit.RotateCamera(-10, 0);
    EXPECT_EQ(orbit.theta, 0.0f);
    EXPECT_EQ(orbit.AutoRotatingSpeed, speed);

    // The camera sits on its sphere, as far out as the radius less the zoom.
    orbit.zoomDistance = 0.5f;
    // Places the camera from the zoom distance just assigned. The distance is compared with a
    // tolerance because the position is computed in floats.
    orbit.SetCameraPos();
    const engine::Vector3 local = orbit.CameraTransform->LocalPosition();
    EXPECT_NEAR(local.Magnitude(), orbit.length - 0.5f, 1e-4f);
    // Zooming out by more than the current 0.5 stops at 0, so the camera never goes farther out
    // than the full radius.
    orbit.Zoom(-5);
    EXPECT_EQ(orbit.zoomDistance, 0.0f);
}

TEST_F(OrbitCameraTest, ADragOnTheSceneTakesOverTheCameraAndTheIdleTurnWaits) {
    GarageCameraHandler& orbit = Orbit();
    auto* camera = orbit.CameraTransform->gameObject().GetComponent<engine::VirtualCamera>();
    const float before = orbit.theta;
    Frames(10);
    EXPECT_NE(orbit.theta, before);      // idle turn
    const engine::Vector2 at{560, 420};  // over the garage, clear of the widgets
    // The press and the move are queued for separate frames, so the drag has a starting point to
    // measure from.
    input->next.push_back([at](engine::InputState& s) {
        s.SetMousePosition(at);
        s.SetMouseButton(0, true);
    });
    Frames(1);
    // Only the position changes here; the button stays down until the release queued further
    // below.
    input->next.push_back([at](engine::InputState& s) { s.SetMousePosition({at.x + 120, at.y}); });
    Frames(1);
    // While the drag lasts the orbit camera has priority 999, and after the release it is back at
    // 1.
    EXPECT_EQ(camera->priority, 999);
    const float dragged = orbit.theta;
    Frames(5);
    EXPECT_EQ(orbit.theta, dragged);  // held still: neither drag nor idle turn
    input->next.push_back([](engine::InputState& s) { s.SetMouseButton(0, false); });
    Frames(2);
    EXPECT_EQ(camera->priority, 1);
}

}  // namespace
