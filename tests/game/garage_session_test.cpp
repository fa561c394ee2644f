// A player with gems in the save buys a bike in the garage, dresses the rider, rides a level on that bike in
// that gear and comes back to find both kept; then buys a gem pack in the shop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/rider/character_items.h"
#include "bike/rider/character_visual_controller.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/screen.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/customisation/single_item_preview_ui.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/ad_manager.h"
#include "tests/game/menu_session_fixture.h"

namespace {

class GarageSession : public MenuSessionFixture {
protected:
    // The gear the level's rider wears in a slot, -1 for none.
    static int RiderWears(ItemEquipmentSlot slot) {
        const BikeController* bike = LevelController::Instance()->PlayerBike();
        const CharacterVisualController* rider =
            bike != nullptr ? bike->gameObject().GetComponentInChildren<CharacterVisualController>(true)
                            : nullptr;
        // The slot's number is the index into the worn items. A missing bike or rider, a list too
        // short for the slot and an empty slot all end as -1, so a test fails on a wrong id
        // instead of reading past the list.
        if (rider == nullptr || rider->WornItemCopies.size() <= static_cast<std::size_t>(slot)) return -1;
        const CharacterItem* item = rider->WornItemCopies[static_cast<std::size_t>(slot)].Get();
        return item != nullptr ? item->itemId : -1;
    }
};

TEST_F(GarageSession, ABoughtBikeAndNewGearAreRiddenAndKept) {
    // No menu step comes first: this start goes straight into level 1, and the script rides it to
    // the win.
    StartGame(LevelScript(1));
    PushInput();
    ASSERT_TRUE(RunUntil([] { return LevelReadyAt(1); }, kLoadFrames));
    ASSERT_TRUE(RunUntil([] { return GameUI::Instance()->State() == GameUIState::GameWon; }, kRunFrames));
    Frames(30);
    // Set after the win, so that whatever the level paid out is overwritten and the sums below
    // start from known balances.
    LocalDataManager::Instance()->SetGems(200);
    LocalDataManager::Instance()->SetCoins(1000);
    Click("WonMenuButton");
    AnswerTheConsentForm();
    // This reference is used again after the ride on level 2, so the test relies on the same menu
    // object living through the level loads.
    MainMenuUI& menu = *MainMenuUI::Instance();
    ASSERT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    menu.UpdateResourcesUI();

    Click("BikeNext");
    Click("BikeNext");  // past the level-progress bike: the RoyalEnfield, 120 gems
    ASSERT_EQ(menu.CustomizeBikeUI->currentBikeId, static_cast<int>(Bike::RoyalEnfield));
    Click("BikeBuyButton");
    Click("ConfirmationYes");
    Click("RewardMiddleOk");
    EXPECT_EQ(BikeDataManager::Instance()->CurrentBike(), Bike::RoyalEnfield);
    // The 200 gems set above less the price of 120 leave 80.
    EXPECT_EQ(LocalDataManager::Instance()->Gems(), 80);

    Click("RiderTab");
    ASSERT_EQ(menu.CurrentState(), MainMenuState::CustomizeCharacter);
    CustomizePlayerUI& rider = *menu.CustomizePlayerUI.Get();
    rider.ToggleShirt();
    Frames(2);
    std::string topCell;
    // The cell is found by its item id, so its place in the list may change. Inactive cells are
    // passed over because they cannot be clicked. The object's name is kept, as Click looks its
    // target up by name.
    for (const auto& cell : rider.SingleItemList) {
        if (cell->gameObject().activeSelf() && cell->ownItemId == 2) topCell = cell->gameObject().name();
    }
    ASSERT_FALSE(topCell.empty());
    Click(topCell.c_str());  // the racing top: an advertisement item, and the simulated provider has a video
    Frames(20);
    const int coinsBeforeVideo = LocalDataManager::Instance()->Coins();
    Click("ItemBuyButton");
    Click("ConfirmationYes");
    // Two waits are needed. Waiting only for the advertisement to be gone would succeed at once if
    // it had not come up yet, and the reward would be checked too early.
    ASSERT_TRUE(RunUntil([] { return AdManager::Instance()->IsShowingAd(); }, 30));
    ASSERT_TRUE(RunUntil([] { return !AdManager::Instance()->IsShowingAd(); }, 300));
    Frames(5);
    EXPECT_EQ(engine::Find("RewardDescription")->GetComponent<engine::Text>()->text, "You got Racing Top!");
    EXPECT_EQ(LocalDataManager::Instance()->Coins(), coinsBeforeVideo)
        << "a video neither costs nor gives coins";
    Click("RewardMiddleOk");
    // Owning and wearing are separate records: the item must be in the player's possession and
    // also be the one now worn on the torso.
    ASSERT_TRUE(ItemDataManager::Instance()->DoesPlayerOwnTheItem(2, ItemEquipmentSlot::Torso));
    EXPECT_EQ(ItemDataManager::Instance()->GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot::Torso), 2);

    Click("ContinueButton");  // the rider screen's: back to the bike
    Click("BikeContinueButton");
    ASSERT_EQ(menu.CurrentState(), MainMenuState::Levels);
    // The rider screen's button has the same object name. The state check just above makes sure
    // that the levels screen is up before the name is used again.
    Click("ContinueButton");  // PLAY
    // Level 1 has been won, so PLAY is expected to lead to level 2, where the new bike and gear
    // are looked for.
    ASSERT_TRUE(RunUntil([] { return LevelReadyAt(2); }, kLoadFrames));
    Frames(30);
    // The search is case-sensitive, and the object's name spells the bike differently from both
    // the enum value and the name shown in the garage.
    EXPECT_NE(LevelController::Instance()->PlayerBike()->gameObject().name().find("Royalenfield"),
              std::string::npos)
        << LevelController::Instance()->PlayerBike()->gameObject().name();
    EXPECT_EQ(RiderWears(ItemEquipmentSlot::Torso), 2);

    GameUI::Instance()->OnMenuClicked(false);
    // The level is left without being finished, and the game must return to the bike screen, not
    // to the levels screen that PLAY was pressed on.
    ASSERT_TRUE(RunUntil([&] { return menu.CurrentState() == MainMenuState::CustomizeBike; }, kLoadFrames));
    Frames(10);
    EXPECT_EQ(menu.CustomizeBikeUI->currentBikeId, static_cast<int>(Bike::RoyalEnfield));
    EXPECT_EQ(engine::Find("BikeInfoName")->GetComponent<engine::Text>()->text, "Royal Enfield");
    EXPECT_TRUE(engine::Find("BikeContinueButton")->activeInHierarchy());

    // The shop's first gem pack, bought from the simulated store.
    menu.OpenShopUI();
    Frames(5);
    EXPECT_FALSE(engine::Find("ShopGemBlocker") != nullptr) << "the store is ready: the packs are uncovered";
    EXPECT_EQ(engine::Find("ShopGemPack0Price")->GetComponent<engine::Text>()->text, "0,99 €");
    EXPECT_EQ(engine::Find("ShopGemPack0Got")->GetComponent<engine::Text>()->text, "80");
    // The balance is read afresh just before the purchase, so the check covers only what the pack
    // adds: from 80 gems it would go to 160.
    const int gems = LocalDataManager::Instance()->Gems();
    Click("ShopGemPack0");
    EXPECT_EQ(LocalDataManager::Instance()->Gems(), gems + 80);
    // Nothing is waited for after the click, so the simulated store must have answered, and the
    // overlay must be gone, by the time Click returns.
    EXPECT_EQ(engine::Find("ShopPurchaseInProgress"), nullptr) << "the overlay went with the store's answer";
    EXPECT_NE(engine::Find("ShopAdsRemoved"), nullptr);
}

}  // namespace
