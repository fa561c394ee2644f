// The rider screen: previews, equipping and what leaving puts back, the gender's own items, advertisement
// items, the item info box, and the chest screen's order.
#include <algorithm>
#include <string>
#include <vector>

#include "bike/rider/character_items.h"
#include "bike/rider/character_visual_controller.h"
#include "engine/ui/image.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/customisation/item_info_box_ui.h"
#include "menus/customisation/single_item_preview_ui.h"
#include "menus/rewards/reward_screen_ui.h"
#include "tests/menus/garage_fixture.h"

namespace {

using S = MainMenuState;
using Slot = ItemEquipmentSlot;

// Opens the garage on the rider screen, where two things are told apart: what the rider model
// shows, which includes previews, and what the inventory records as worn.
class RiderTest : public GarageFixture {
protected:
    void SetUp() override {
        OpenGarage(12, 5000, 100);
        menu->SetMainMenuState(S::CustomizeCharacter);
        Frames(2);
        rider = &*menu->CustomizePlayerUI.Get();
        // A fatal failure here keeps the test body from running, so the tests can use the rider
        // without checking it.
        ASSERT_NE(rider->Rider(), nullptr);
    }
    // Reads the model and not the inventory, so an item that is merely previewed counts as worn
    // here; an empty slot gives -1.
    int WornOnRider(Slot slot) {
        const CharacterItem* worn = rider->Rider()->WornItemCopies[static_cast<std::size_t>(slot)].Get();
        return worn != nullptr ? worn->itemId : -1;
    }
    // The cell showing item id, or nullptr.
    SingleItemPreviewUI* Cell(int id) {
        // A hidden cell does not count, even when its ownItemId matches.
        for (const auto& cell : rider->SingleItemList) {
            if (cell->gameObject().activeSelf() && cell->ownItemId == id) return cell.Get();
        }
        return nullptr;
    }
    // Looks the cell up again on every call, since the grid may have been refilled. The 0.3 s wait
    // outlasts the 0.2 s within which a second click replaces the first, so the info box is filled
    // on return.
    void ClickItem(int id) {
        SingleItemPreviewUI* cell = Cell(id);
        ASSERT_NE(cell, nullptr) << id;
        Click(cell->gameObject());
        Seconds(0.3f);
    }
    ItemInfoBoxUI& Box() { return *rider->ItemInfoBox.Get(); }

    CustomizePlayerUI* rider = nullptr;
};

TEST_F(RiderTest, APreviewLeavesWithTheScreenAndAnEquippedItemStays) {
    EXPECT_EQ(WornOnRider(Slot::Head), 0);
    // Ownership alone does not dress the rider; the grid is then refreshed so that its cells know
    // about the new item.
    items->OnItemAddedToInventory(1, Slot::Head);
    rider->SetSingleItemPreviewSlots(true);
    ClickItem(2);  // not owned: a preview only
    EXPECT_EQ(WornOnRider(Slot::Head), 2);
    EXPECT_EQ(Box().CurrentLayout(), ItemInfoBoxUI::Layout::Advertisement);
    menu->SetMainMenuState(S::CustomizeBike);
    Frames(1);
    // Leaving the screen without equipping puts back item 0, the one worn before the preview.
    EXPECT_EQ(WornOnRider(Slot::Head), 0);

    menu->SetMainMenuState(S::CustomizeCharacter);
    Frames(2);
    ClickItem(1);
    EXPECT_TRUE(On("ItemEquipButton"));
    Click("ItemEquipButton");
    // Equipping changes the inventory's record, which is why item 1 is still on the rider after
    // the screen is left.
    EXPECT_EQ(items->GetItemIdOfCurrentlyWornItemInSlot(Slot::Head), 1);
    EXPECT_TRUE(On("ItemInfoEquipped"));
    menu->SetMainMenuState(S::CustomizeBike);
    Frames(1);
    EXPECT_EQ(WornOnRider(Slot::Head), 1);

    // Another tab drops the old slot's preview.
    menu->SetMainMenuState(S::CustomizeCharacter);
    Frames(2);
    ClickItem(3);
    EXPECT_EQ(WornOnRider(Slot::Head), 3);
    rider->ToggleShirt();
    // The slot falls back to the equipped item 1 and not to the original 0.
    EXPECT_EQ(WornOnRider(Slot::Head), 1);
    EXPECT_EQ(rider->currentSlot, Slot::Torso);
}

TEST_F(RiderTest, BuyingAnItemGrantsAndWearsItAndTheGenderSwapRefillsTheGrid) {
    // Must be set before the click, because the layout chosen for an advertisement item depends on
    // whether a video can be shown.
    ads.available = false;
    ClickItem(1);  // an advertisement item with no video: bought with its coins
    EXPECT_EQ(Box().CurrentLayout(), ItemInfoBoxUI::Layout::Available);
    EXPECT_EQ(TextOf("ItemInfoPrice"), "500");
    Click("ItemBuyButton");
    ASSERT_TRUE(On("ConfirmationWindow"));
    Click("ConfirmationYes");
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(1, Slot::Head));
    // 5000 - 500 = 4500. The purchase also equips the item, with no press of the equip button.
    EXPECT_EQ(store->Coins(), 4500);
    EXPECT_EQ(items->GetItemIdOfCurrentlyWornItemInSlot(Slot::Head), 1);
    Click("RewardMiddleOk");

    // Reads the grid afresh at each call, so it can be compared before and after the gender
    // switch. Sorting leaves the order of the cells out of the check.
    const auto shownIds = [&] {
        std::vector<int> ids;
        for (const auto& cell : rider->SingleItemList) {
            if (cell->gameObject().activeSelf()) ids.push_back(cell->ownItemId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(shownIds(), (std::vector<int>{0, 1, 2, 3, 4, 6}));  // male: the tiara is left out
    Click("GenderSwitch");
    EXPECT_FALSE(rider->Rider()->IsMale);
    EXPECT_EQ(shownIds(), (std::vector<int>{0, 1, 2, 3, 5, 6}));  // female: the skull is left out
}

TEST_F(RiderTest, AnAdvertisementItemIsGrantedOncePerWatchedVideo) {
    ClickItem(2);
    EXPECT_EQ(TextOf("ItemInfoPrice"), "Watch Ad");
    Click("ItemBuyButton");
    Click("ConfirmationYes");
    // Confirming just asks for the video; the item is granted when the video is reported as
    // watched, and the coins stay at 5000.
    ASSERT_EQ(ads.requested.size(), 1u);
    EXPECT_EQ(ads.requested[0], RewardedAdPlacement::UnlockItem);
    ads.Watch(RewardedAdPlacement::UnlockItem);
    Frames(1);
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(2, Slot::Head));
    EXPECT_EQ(TextOf("RewardDescription"), "You got Flame Helmet!");
    EXPECT_EQ(store->Coins(), 5000);
    // A repeated or stray report grants nothing more and breaks nothing.
    items->OnItemAddedToInventory(1, Slot::Head);
    // A copy of the list, so that an extra grant or a duplicate entry would show in the comparison
    // below.
    const auto owned = *items->GetOwnedItemListForSlot(Slot::Head);
    ads.Watch(RewardedAdPlacement::UnlockItem);
    Frames(1);
    EXPECT_EQ(*items->GetOwnedItemListForSlot(Slot::Head), owned);
}

TEST_F(RiderTest, TheInfoBoxTellsLockedItemsAndRarities) {
    ClickItem(3);  // experience level 3 needed
    EXPECT_EQ(Box().CurrentLayout(), ItemInfoBoxUI::Layout::Locked);
    EXPECT_EQ(TextOf("ItemInfoRequires"), "Requires level 3");
    // A locked item can be selected and looked at, but it offers no way to buy it.
    EXPECT_FALSE(On("ItemBuyButton"));
    EXPECT_TRUE(Cell(3)->LockImage->gameObject().activeSelf());
    EXPECT_EQ(TextOf("ItemInfoRarity"), "Rare");
    EXPECT_NE(TextOf("ItemInfoPoints").find(" COOL"), std::string::npos);

    struct Case {
        ItemUnlockRequirementType type;
        const char* text;
    };
    const Case cases[] = {
        {ItemUnlockRequirementType::ExperienceLevel, "Requires level 4"},
        {ItemUnlockRequirementType::HiddenCollectibles, "Requires 4 secret collectibles collected"},
        {ItemUnlockRequirementType::LevelCompleted, "Complete level 4 to unlock"},
        {ItemUnlockRequirementType::TotalStars, "Requires 4 stars"},
    };
    // The number and the requirement type are passed in directly, so the texts are checked without
    // needing an item of each kind.
    for (const Case& c : cases)
        EXPECT_EQ(Box().GetItemLockedString(4, c.type), c.text);

    // Two clicks within 0.2 s: only the second is filled.
    ClickItem(0);
    SingleItemPreviewUI* first = Cell(1);
    SingleItemPreviewUI* second = Cell(6);
    // Clicked without the wait in ClickItem, so the second click arrives while the first is still
    // pending. The name, price and gem icon must then all belong to item 6.
    Click(first->gameObject());
    Click(second->gameObject());
    Seconds(0.3f);
    EXPECT_EQ(TextOf("ItemInfoName"), "Golden Helmet");
    EXPECT_EQ(TextOf("ItemInfoPrice"), "50");
    EXPECT_TRUE(On("ItemInfoGem"));
}

TEST_F(RiderTest, AChestOpensThenShowsEachItemThenCloses) {
    RewardScreenUI& chest = *menu->RewardScreenUI.Get();
    chest.gameObject().SetActive(true);
    chest.StartRewardProcedure({});
    EXPECT_FALSE(chest.IsRunning());  // an empty chest shows nothing

    std::vector<SingleItemData> loot{*items->GetItemDataWithIdForSlot(1, Slot::Legs),
                                     *items->GetItemDataWithIdForSlot(2, Slot::Back)};
    chest.StartRewardProcedure(loot);
    chest.StartRewardProcedure({loot[0]});  // dropped while one runs
    // Still the two items of the first chest: the second call neither replaces the list nor adds
    // to it.
    EXPECT_EQ(chest.amountOfRewards, 2);
    EXPECT_EQ(chest.currentState, RewardScreenStates::ChestIdle);
    std::vector<std::string> shown;
    // The limit of five taps makes a screen that fails to close end in a failed check and not in
    // an endless loop.
    for (int tap = 0; tap < 5 && chest.gameObject().activeSelf(); ++tap) {
        Click("RewardScreenOk");
        // Checked again after the tap, which may have closed the screen. A tap that leaves no
        // reward showing adds no name.
        if (chest.gameObject().activeSelf() && chest.Reward->gameObject().activeSelf())
            shown.push_back(chest.Reward->currentSingleItemData.ItemName);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Jeans", "Cape"}));
    EXPECT_FALSE(chest.gameObject().activeSelf());
    EXPECT_FALSE(chest.IsRunning());
}

}  // namespace
