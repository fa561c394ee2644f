// The pause panel of the authored HUD: the level's record (or nothing without one) and the sound switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/app/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

// Works the panel as a player would, by pressing its buttons, and judges it by its label texts and
// the stored preferences.
class PausePanel : public HudFixture {
protected:
    void SetUp() override { ASSERT_NE(hud, nullptr); }
    std::string Text(const char* path) {
        return Find(std::string("PauseUI/") + path).GetComponent<engine::Text>()->text;
    }
    // The index is set before the button is pressed, so the panel opens for that level. The game
    // stays paused on return; call Resume() before pausing again.
    void Pause(int index) {
        level->ResetData();
        level->SetLevelIndex(index);
        SpawnBike();
        Find("GameOnUI/PauseButton").GetComponent<engine::Button>()->Press();
        ASSERT_TRUE(Shown("PauseUI"));
    }
    void Resume() { Find("PauseUI/PauseResumeButton").GetComponent<engine::Button>()->Press(); }
};

TEST_F(PausePanel, ItShowsTheLevelsRecordOrNothing) {
    // Declared before the level manager, so it outlives it; both go before the fixture's folder
    // does.
    LocalDataManager store(folder.Path());
    LevelData record;
    record.Index = 5;
    record.LevelCode = "6";
    record.LevelName = "Rooftops";
    // One whole and one fractional target: 45 must read "45s" without decimals, 37.5 must keep its
    // half.
    record.TargetTimeFor2Stars = 45;
    record.TargetTimeFor3Stars = 37.5f;
    record.NumberOfSecretCollectibles = 2;
    // Both rounds get the same record with Index 5; the second-round visit asks for it as 1000005,
    // which is 1000000 + 5.
    LevelDataManager levels({record}, {record});
    const std::string secondCode = levels.GetLevelCode(1000005);  // the second round numbers its own codes
    struct Case {
        int index;
        std::vector<std::string> texts;  // number, name, 2 stars, 3 stars, secrets
        bool requirements;
    };
    const Case cases[] = {
        {5, {"6", "Rooftops", "Finish under 45s", "Finish under 37.5s", "0/2"}, true},
        {1000005,
         {secondCode, "Rooftops", "Finish under 45s", "Finish under 37.5s", "0/2"},
         false},                           // round 2
        {42, {"", "", "", "", ""}, true},  // no record: an empty panel
    };
    // The level without a record comes last, so its empty texts also prove that "Rooftops" and the
    // rest of the earlier visits were cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Pause(c.index);
        // Compared as one list, in the order of Case::texts. The outer parentheses keep the macro
        // from splitting its argument at the commas inside the braces.
        EXPECT_EQ(
            (std::vector<std::string>{Text("PauseInfo/PauseLevelNumber"), Text("PauseInfo/PauseLevelName"),
                                      Text("PauseInfo/PauseRequirements/PauseStarRequirement2"),
                                      Text("PauseInfo/PauseRequirements/PauseStarRequirement3"),
                                      Text("PauseInfo/PauseSecretCollectibleText")}),
            c.texts);
        if (c.index != 42) {
            EXPECT_EQ(Shown("PauseUI/PauseInfo/PauseRequirements"), c.requirements);
        }
        Resume();
    }
}

// Without the sound controller (a level played on its own) the switches still store the player's choice.
TEST_F(PausePanel, TheSoundSwitchesStoreTheMutes) {
    Pause(1);
    EXPECT_EQ(Text("PauseMusicButton/PauseMusicButtonLabel"), "MUSIC ON");
    Find("PauseUI/PauseMusicButton").GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Text("PauseMusicButton/PauseMusicButtonLabel"), "MUSIC OFF");
    // The default is 0, so only a stored value can give 1 here; the sound key must not change
    // along with the music key.
    EXPECT_EQ(engine::Preferences::GetInt("musicIsMuted", 0), 1);
    EXPECT_EQ(engine::Preferences::GetInt("soundFxIsMuted", 0), 0);
    Find("PauseUI/PauseSoundButton").GetComponent<engine::Button>()->Press();
    EXPECT_EQ(engine::Preferences::GetInt("soundFxIsMuted", 0), 1);
    // A second press undoes the first: music returns to 0 while sound stays at 1.
    Find("PauseUI/PauseMusicButton").GetComponent<engine::Button>()->Press();
    EXPECT_EQ(engine::Preferences::GetInt("musicIsMuted", 0), 0);
    EXPECT_TRUE(Shown("PauseUI")) << "the switches leave the game paused";
    Resume();
    // Opening the panel anew must show the mute chosen during the earlier pause.
    Pause(1);
    EXPECT_EQ(Text("PauseSoundButton/PauseSoundButtonLabel"), "SOUND OFF");
}

}  // namespace
