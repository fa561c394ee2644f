// The main menu of the shipped scene: its states and cameras, the blur, the counters, the return from a
// level and the reward pop-ups.
#include <string>
#include <vector>

#include "core/hooks/main_menu_hooks.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/menu_hooks.h"
#include "menus/mainmenu/menu_widgets.h"
#include "menus/rewards/currency_reward_screen.h"
#include "menus/rewards/daily_free_ticket_window.h"
#include "menus/rewards/reward_screen_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "tests/menus/menu_scene_fixture.h"

namespace {

using S = MainMenuState;
using C = MainMenuCameraState;

// Drives the live menu through its public calls, its hooks and real key or click input, then reads
// the result off scene objects found by name. The fixture builds a fresh engine, store and
// preferences for each test, and SetUp opens the menu over twelve normal levels without bonus
// levels. Within one test the state carries over from step to step, so many checks depend on the
// switches made before them. Checks that follow a call without a frame in between require the menu
// to act inside that call; fades and blends are given frames first.
class MainMenuTest : public MenuSceneFixture {
protected:
    void SetUp() override { OpenMenu(MenuTestLevels(12)); }

    // A missing object is recorded as a failure besides returning false. Without that, a renamed
    // object would satisfy every check that it is hidden.
    bool On(const char* name) {
        const engine::SceneObject* o = FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr && o->activeSelf();
    }
    // The names of the state cameras switched on.
    std::vector<std::string> LiveCameras() {
        // Names come out in the order of the list below, whatever order the cameras were switched
        // on in. Comparing the whole vector with a single name therefore also catches a second
        // camera left on, which would give two entries.
        std::vector<std::string> out;
        for (const char* n :
             {"CamDefault", "CamCharacter", "CamHead", "CamTorso", "CamLegs", "CamBike", "CamLevelUp",
              "CamLevels", "CamSettings", "CamShop", "CamTournament", "CamPvp"}) {
            if (On(n)) out.emplace_back(n);
        }
        return out;
    }
    // The fade shows in the alpha, not in whether the object is active, so the blur test samples
    // this value frame by frame. The backdrop must exist, as the result of the search is used
    // directly.
    float BlurAlpha() { return FindAny("BlurBackdrop")->GetComponent<engine::CanvasGroup>()->alpha; }
};

// The cases run in sequence on one menu, so each state is entered from the one before it and must
// switch off what that one left on.
TEST_F(MainMenuTest, EachStateShowsItsScreensAndCamera) {
    struct Case {
        S state;
        C camera;
        // Null means that no state camera may be on.
        const char* cameraObject;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // Two states may share a camera: GameModeSelection and Tournament both expect CamTournament
    // and differ only in their screens. Null stands last, after states that have switched on the
    // things it must hide.
    const Case cases[] = {
        {S::CustomizeBike,
         C::Bike,
         "CamBike",
         {"GarageUI", "BikeScreen", "ResourceCounters", "CustomizeButtonParent", "MenuEnvironment",
          "CustomizationEnvironment", "MenuSideBar", "VignetteUpper"},
         {"LevelSelectionPanel", "ContinueButton", "RiderScreen", "PvpEnvironment", "ShopScreen"}},
        {S::Levels,
         C::Levels,
         "CamLevels",
         {"LevelSelectionPanel", "ContinueButton", "MenuSideBar", "MenuEnvironment", "BlurBackdrop"},
         {"BikeScreen", "ResourceCounters", "CustomizeButtonParent"}},
        {S::CustomizeCharacter,
         C::Head,
         "CamHead",
         {"RiderScreen", "ContinueButton", "ResourceCounters", "CustomizeButtonParent"},
         {"BikeScreen"}},
        {S::Garage, C::Default, "CamDefault", {"ContinueButton", "GarageUI"}, {"MenuSideBar"}},
        {S::Shop, C::Shop, "CamShop", {"ShopScreen", "MenuSideBar", "ResourceCounters"}, {"ContinueButton"}},
        {S::GameModeSelection,
         C::Tournament,
         "CamTournament",
         {"GameModeSelectionScreen", "MenuSideBar"},
         {}},
        {S::Tournament,
         C::Tournament,
         "CamTournament",
         {"TournamentScreen"},
         {"MenuSideBar", "ResourceCounters"}},
        {S::PvpScreen, C::PVPScreen, "CamPvp", {"PvpScreen", "PvpEnvironment"}, {"CustomizationEnvironment"}},
        {S::Null,
         C::Null,
         nullptr,
         {},
         {"ContinueButton", "SettingsButton", "GarageUI", "MenuEnvironment", "VignetteUpper", "VignetteLower",
          "MenuSideBar", "ResourceCounters", "BlurBackdrop", "LevelSelectionPanel"}},
    };
    for (const Case& c : cases) {
        // Names the state in each failure of this pass, since the checks below are the same for
        // all cases.
        SCOPED_TRACE(MainMenuStateName(c.state));
        // No frame runs between this switch and the checks, so screens and cameras have to change
        // inside the call itself.
        menu->SetMainMenuState(c.state);
        EXPECT_EQ(menu->CurrentState(), c.state);
        EXPECT_EQ(menu->CurrentCameraState(), c.camera);
        // The null case needs its own branch because a std::string cannot be built from a null
        // pointer.
        EXPECT_EQ(LiveCameras(),
                  c.cameraObject ? std::vector<std::string>{c.cameraObject} : std::vector<std::string>{});
        for (const char* n : c.shown)
            EXPECT_TRUE(On(n)) << n;
        for (const char* n : c.hidden)
            EXPECT_FALSE(On(n)) << n;
    }

    // A level running: the player card fades out with the rest of the menu.
    const engine::CanvasGroup* card = FindAny("PlayerCard")->GetComponent<engine::CanvasGroup>();
    Seconds(1.0f);  // the fades the cases above started
    // The loop ended in Null, where the card is already faded. Going to Levels first brings it
    // back to full alpha, so that the low value checked at the end comes from a real fade out.
    menu->SetMainMenuState(S::Levels);
    Seconds(1.0f);
    // The limits 0.99 and 0.01 accept a fade that ends a rounding error away from 1 or 0.
    EXPECT_GT(card->alpha, 0.99f);
    menu->SetMainMenuState(S::Null);
    Seconds(1.0f);
    EXPECT_LT(card->alpha, 0.01f);
}

TEST_F(MainMenuTest, TheMenuBrainBlendsToTheStateCamera) {
    menu->SetMainMenuState(S::CustomizeBike);
    // Lets any blend from the opening camera finish, so the blend seen later belongs to the switch
    // to Levels alone.
    Seconds(1.0f);
    const engine::CameraBrain* brain = FindAny("MenuCamera")->GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera(), FindAny("CamBike")->GetComponent<engine::VirtualCamera>());
    menu->SetMainMenuState(S::Levels);
    // Two frames are about 0.03 s: enough for the brain to notice the new camera, and too short
    // for the blend to be over. The active camera is thus already the target while the picture is
    // still moving.
    Frames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), FindAny("CamLevels")->GetComponent<engine::VirtualCamera>());
    EXPECT_TRUE(brain->IsBlending());
    // Sixty more frames bound the length of the blend: it has to end within about a second of the
    // switch.
    Seconds(1.0f);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(MainMenuTest, StateRulesOfTheContinueButtonSideBarSettingsAndReturn) {
    // Each pair is the state before the click and the state expected after it. From the rider
    // screen the way leads through CustomizeBike, so it takes two clicks to reach the level map,
    // while Garage and Shop stay where they are.
    const std::pair<S, S> continues[] = {{S::Null, S::Levels},
                                         {S::CustomizeBike, S::Levels},
                                         {S::CustomizeCharacter, S::CustomizeBike},
                                         {S::Garage, S::Garage},
                                         {S::Shop, S::Shop}};
    for (const auto& [from, to] : continues) {
        menu->SetMainMenuState(from);
        MainMenuHooks::Current().OnLevelSelectionButtonClicked();  // as the bike manager calls it
        EXPECT_EQ(menu->CurrentState(), to) << MainMenuStateName(from);
    }

    menu->SetMainMenuState(S::Shop);
    menu->SetMainMenuState(S::Levels);
    menu->OpenPreviouslyOpenedMainMenuState();
    EXPECT_EQ(menu->CurrentState(), S::Shop) << "the level map is not remembered as the previous screen";

    // Gives the index of the first side bar button drawn in the active colour. The -1 for no match
    // differs from every expected index, so a bar with nothing highlighted fails too.
    const auto highlighted = [&] {
        const SideBarUI& bar = *menu->SideBarUI.Get();
        for (std::size_t i = 0; i < bar.SideBarButtons.size(); ++i) {
            if (bar.SideBarButtons[i]->color == bar.ActiveColor) return static_cast<int>(i);
        }
        return -1;
    };
    // Both customisation states light button 3. Levels has to stay last, because the settings
    // checks below expect to start from it.
    const std::pair<S, int> bar[] = {{S::CustomizeBike, 3}, {S::CustomizeCharacter, 3},
                                     {S::Tournament, 0},    {S::GameModeSelection, 1},
                                     {S::Shop, 2},          {S::Levels, 0}};
    for (const auto& [state, index] : bar) {
        menu->SetMainMenuState(state);
        EXPECT_EQ(highlighted(), index) << MainMenuStateName(state);
    }

    // Settings lie over the current state instead of replacing it: CurrentState stays Levels while
    // the camera moves to CamSettings. Going back then only has to restore the camera of that
    // state.
    menu->ToggleSettingsScreen();
    EXPECT_TRUE(On("SettingsMenu"));
    EXPECT_EQ(menu->CurrentState(), S::Levels);
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"CamSettings"});
    menu->SetMainMenuStateBackToPrevious();
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"CamLevels"});

    TournamentScreenUI* tournament = TournamentScreenUI::Instance();
    ASSERT_NE(tournament, nullptr);
    menu->SetMainMenuToGameModeSelectionScreen();
    EXPECT_EQ(menu->CurrentState(), S::GameModeSelection);
    // The same call is made before and after this assignment, so the tournament's progress alone
    // decides between the mode selection and the bracket.
    tournament->tournamentState = TournamentScreenUI::TournamentState::OnGoing;
    menu->SetMainMenuToGameModeSelectionScreen();
    EXPECT_EQ(menu->CurrentState(), S::Tournament) << "a tournament under way opens its bracket";
    EXPECT_EQ(menu->CurrentCameraState(), C::Tournament);
    // Put back so that the return from a level below is checked with no tournament under way.
    tournament->tournamentState = TournamentScreenUI::TournamentState::NotStarted;

    menu->SetMainMenuState(S::Null);
    // The stored state is used up by the first OpenMainMenu, which opens Tournament. The second
    // call, made with the other flag, finds nothing stored and lands on CustomizeBike.
    menu->SetOpenStateAfterLevel(S::Tournament);
    LevelMenuHooks::Current().OpenMainMenu(false);
    EXPECT_EQ(menu->CurrentState(), S::Tournament);
    menu->SetMainMenuState(S::Null);
    LevelMenuHooks::Current().OpenMainMenu(true);
    EXPECT_EQ(menu->CurrentState(), S::CustomizeBike) << "the stored state opens once";
}

// One fade per switch: the backdrop only ever moves toward the new state's target, also when switches
// follow each other mid-fade.
TEST_F(MainMenuTest, TheBlurFadesOneWayPerSwitch) {
    menu->SetMainMenuState(S::CustomizeBike);
    Seconds(0.5f);
    // A fatal check, because the rising fade measured next means little unless it starts from a
    // clear backdrop.
    ASSERT_FLOAT_EQ(BlurAlpha(), 0.0f);
    menu->SetMainMenuState(S::Levels);
    float last = BlurAlpha();
    // Thirty frames are half a second. The alpha may pause but not drop from one frame to the
    // next, and it must have reached 1 by the end.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(BlurAlpha(), last) << "frame " << i;
        last = BlurAlpha();
    }
    EXPECT_FLOAT_EQ(BlurAlpha(), 1.0f);
    menu->SetMainMenuState(S::CustomizeBike);
    // Six frames, or 0.1 s, leave the fade out under way when Shop asks for the blur again. If the
    // old fade kept running beside the new one, it would pull the alpha down and break the
    // comparison in the loop.
    Frames(6);
    menu->SetMainMenuState(S::Shop);
    // Read after the switch, so the rise is measured from the value at which the fade out was
    // interrupted.
    last = BlurAlpha();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(BlurAlpha(), last) << "frame " << i;
        last = BlurAlpha();
    }
    EXPECT_FLOAT_EQ(BlurAlpha(), 1.0f);
}

TEST_F(MainMenuTest, CountersShowTheStoreAndASecondFlashRestartsTheFirst) {
    store->SetCoins(1250);
    store->SetGems(7);
    store->SetTournamentTickets(2);
    // The store is filled before the state is set, and the texts are read with no frame in
    // between, so entering the state must already bring the counters up to date.
    menu->SetMainMenuState(S::CustomizeBike);
    EXPECT_EQ(FindAny("CoinsText")->GetComponent<engine::Text>()->text, "1250");
    EXPECT_EQ(FindAny("GemsText")->GetComponent<engine::Text>()->text, "7");
    EXPECT_EQ(FindAny("TicketsText")->GetComponent<engine::Text>()->text, "2");

    ResourceInfoUI& counters = *menu->resourcesUI.Get();
    engine::Text& coins = *counters.CoinText.Get();
    engine::Text& gems = *counters.GemText.Get();
    menu->NotEnoughResourceFlash(PurchaseResourceTypes::Coins);
    // Eight frames, about 0.13 s, bring the flash to a point where the text has left its default
    // colour.
    Frames(8);
    EXPECT_NE(coins.color, counters.DefaultColorCoin);
    // Starting the gem flash must also end the coin flash. The coin colour is checked before
    // another frame runs, so it has to be restored by this call and not by the next update.
    menu->NotEnoughResourceFlash(PurchaseResourceTypes::Gems);
    EXPECT_EQ(coins.color, counters.DefaultColorCoin) << "the first text is back at once";
    Frames(8);
    EXPECT_NE(gems.color, counters.DefaultColorGem);
    // The full duration plus 0.1 s comes on top of the eight frames already run, so the flash is
    // surely past its end whatever the rounding to frames.
    Seconds(counters.NoResourceDuration + 0.1f);
    EXPECT_FALSE(counters.IsFlashing());
    EXPECT_EQ(gems.color, counters.DefaultColorGem);
}

// A reward shown is a reward granted: the chest's items are owned and marked new when its screen opens,
// random ones included, and a currency pop-up adds what it shows.
TEST_F(MainMenuTest, ChestAndCurrencyRewardsGiveWhatTheyShow) {
    menu->SetMainMenuState(S::CustomizeBike);
    // With 3, 0, 0 no item is named, and three have to end up owned. The later call with 1, 2 and
    // Torso grants item 2 of that slot.
    MainMenuHooks::Current().OpenRewardChest(3, 0, 0);
    const RewardScreenUI& chest = *menu->RewardScreenUI.Get();
    EXPECT_TRUE(chest.gameObject().activeSelf());
    // The line break after each name keeps the end of one and the start of the next from forming a
    // false match in the search below.
    std::string shown;
    for (const SingleItemData& item : chest.currentItems)
        shown += item.ItemName + "\n";
    // Counts what the player owns over all slots. The fixture starts from an empty folder and
    // cleared preferences, so the total can be compared with the chest's three items; entries with
    // id 0 are left out.
    int owned = 0;
    for (int slot = 0; slot < kItemSlotCount; ++slot) {
        const auto s = static_cast<ItemEquipmentSlot>(slot);
        for (const SingleItemData& item : *items->GetAllCharacterItemsInSlot(s)) {
            if (item.ItemId == 0 || !items->DoesPlayerOwnTheItem(item.ItemId, s)) continue;
            ++owned;
            EXPECT_NE(shown.find(item.ItemName), std::string::npos) << item.ItemName << " is given, so shown";
            EXPECT_TRUE(items->ShouldNotificationBeVisibleForItem(s, item.ItemId));
        }
    }
    EXPECT_EQ(owned, 3);
    // Open, then one tap per item; the tap after the last closes.
    for (int tap = 0; tap < 4 && chest.gameObject().activeSelf(); ++tap)
        Click("RewardScreenOk");
    // The loop above can also stop at its limit of four taps, so the closing is checked
    // separately.
    EXPECT_FALSE(chest.gameObject().activeSelf());

    MainMenuHooks::Current().OpenRewardChest(1, 2, static_cast<int>(ItemEquipmentSlot::Torso));
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(2, ItemEquipmentSlot::Torso));

    // Counts the pop-ups under the menu's object. The cast lets the result be compared with plain
    // int values.
    const auto popUps = [&] {
        return static_cast<int>(
            menu->gameObject().GetComponentsInChildren<CurrencyRewardScreen>(false).size());
    };
    menu->OpenCurrencyReward(Currency::Coins, 50, false);
    EXPECT_EQ(store->Coins(), 50);
    EXPECT_EQ(popUps(), 1);
    EXPECT_EQ(FindAny("CoinsText")->GetComponent<engine::Text>()->text, "50");
    // The amount is not zero, so it is the currency None that must stop the grant. The count stays
    // at 1 because the coin pop-up from before is still open.
    menu->OpenCurrencyReward(Currency::None, 5, false);
    EXPECT_EQ(store->Coins(), 50);
    EXPECT_EQ(store->Gems(), 0);
    EXPECT_EQ(popUps(), 1) << "nothing to give, nothing shown";
    Press(engine::KeyCode::Return);
    Frames(1);
    EXPECT_EQ(popUps(), 0) << "a closed pop-up goes";
}

TEST_F(MainMenuTest, TheRewardPopUpTitlesItsKind) {
    menu->SetMainMenuState(S::CustomizeBike);
    // Goes through the hook instead of the window, so the test also covers the way from the hook
    // to the title, text and buttons on screen.
    MainMenuHooks::Current().OpenRewardScreenWithState(MainMenuHooks::RewardedState::RewardedAdTestDrive, "",
                                                       "Unlocked test drive for Trial!");
    EXPECT_TRUE(On("FreeTicketWindow"));
    EXPECT_EQ(FindAny("FreeTicketWindowTitle")->GetComponent<engine::Text>()->text, "Test drive unlocked");
    EXPECT_EQ(FindAny("RewardDescription")->GetComponent<engine::Text>()->text,
              "Unlocked test drive for Trial!");
    EXPECT_TRUE(On("RewardMiddleOk"));
    EXPECT_FALSE(On("RewardTakeMeThere"));
    const DailyFreeTicketWindow& window = *menu->RewardWindow.Get();
    EXPECT_EQ(window.RewardImage->sprite, window.TicketSprite) << "no picture given: the ticket";
    // TitleFor is static and can be asked without opening a window. The cast passes a bare number
    // as the kind, and the title expected for it is the daily one.
    EXPECT_EQ(DailyFreeTicketWindow::TitleFor(static_cast<MainMenuHooks::RewardedState>(9)),
              "Daily Free Reward");
    // On the bike screen the same key means Continue and would lead to Levels. An unchanged state
    // after the press thus shows that the key went no further than the pop-up.
    Press(engine::KeyCode::Return);
    EXPECT_FALSE(On("FreeTicketWindow"));
    EXPECT_EQ(menu->CurrentState(), S::CustomizeBike) << "the pop-up took the key, not the screen under it";
}

TEST_F(MainMenuTest, TheMenuAnswersTheHooksOnlyWhileItExists) {
    EXPECT_TRUE(MainMenuHooks::Current().HasMainMenu());
    EXPECT_TRUE(LevelMenuHooks::Current().HasMainMenu());
    LevelMenuHooks::Current().HideMainMenu();
    EXPECT_EQ(menu->CurrentState(), S::Null);
    // The object is gone when this call returns, so the instance and both hooks must be cleared by
    // then, without another frame. The fixture's menu pointer dangles from here on and must not be
    // used.
    engine::DestroyImmediate(menu->gameObject());
    EXPECT_EQ(MainMenuUI::Instance(), nullptr);
    EXPECT_FALSE(MainMenuHooks::Current().HasMainMenu());
    EXPECT_FALSE(LevelMenuHooks::Current().HasMainMenu());
}

}  // namespace
