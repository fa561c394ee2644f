// The settings, name and rate-me dialogs and the mute switches: what they keep in the preferences.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "bike/sound/sound_controller.h"
#include "core/catalogues/level_data.h"
#include "core/dev/dev_mode.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "menus/dialogs/name_filter.h"
#include "menus/dialogs/rate_me_dialog_ui.h"
#include "menus/dialogs/set_name_ui.h"
#include "menus/dialogs/settings_window_ui.h"
#include "menus/dialogs/toggle_button_ui.h"
#include "tests/core/temp_folder.h"

namespace {

// Gives each test its own preferences file and data folder and a catalogue of 40 levels, so that
// stored choices can be checked from an empty start.
class DialogsTest : public ::testing::Test {
protected:
    // The paths are static settings and have to point into the temporary folder before the store
    // is created, which is why the managers are built in the body and not as plain members.
    DialogsTest() {
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
        engine::Preferences::DeleteAll();
        store = std::make_unique<LocalDataManager>(folder.Path());
        std::vector<LevelData> records;
        for (int i = 1; i <= 40; ++i) {
            LevelData l;
            l.Index = i;
            l.OrderNumber = i - 1;
            l.LevelCode = std::to_string(i);
            records.push_back(l);
        }
        // Levels are indexed 1 to 40 with order numbers 0 to 39; the same records serve as both
        // lists.
        levels = std::make_unique<LevelDataManager>(records, records);
    }
    // Runs before the members are destroyed, so the temporary folder still exists while the
    // preferences are cleared.
    ~DialogsTest() override {
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }
    // Gives one star to levels 1 to count. Later calls start from level 1 again, so count is the
    // total reached and not an addition.
    void Complete(int count) {
        for (int i = 1; i <= count; ++i)
            levels->SetStarsFromLevel(i, 1);
    }
    // A component of type T on an inactive object, woken once `set` has filled its fields.
    template <class T>
    T& Make(const std::function<void(T&, engine::SceneObject&)>& set = {}, bool activate = true) {
        engine::SceneObject& o = engine::CreateObject("Dialog");
        // Kept inactive while the component is added, since waking already reads the fields that
        // `set` fills. With activate false the object stays closed, as a dialog that opens itself
        // needs.
        o.SetActive(false);
        T& c = o.AddComponent<T>();
        if (set) set(c, o);
        if (activate) o.SetActive(true);
        return c;
    }
    engine::InputField& Field(engine::SceneObject& parent) {
        engine::SceneObject& o = engine::CreateObject("Field");
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<engine::InputField>();
    }

    TempFolder folder;
    engine::Engine engine;
    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<LevelDataManager> levels;
};

// Hyphen, plus and underscore are kept too, and so are combining vowel signs. Punctuation such as
// # and the full stop, line breaks, tabs, emoji and invalid UTF-8 bytes are dropped. The last case
// has 11 letters of two bytes each and loses just the final one, so the limit counts code points
// and not bytes.
TEST(NameFilter, KeepsLettersOfAnyScriptDigitsAndSpacesAndCutsToTenCodePoints) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann#a.B", "AnnaB"},          {"abcdefghijklmn", "abcdefghij"},
        {"Jö rg-+_1", "Jö rg-+_1"},    {"Иван\nПетров", "ИванПетров"},
        {"李小龍\t٣", "李小龍٣"},      {"न\u093Fशा", "न\u093Fशा"},
        {"ride😀on", "rideon"},         {std::string("bad\xFF\xFEtext"), "badtext"},
        {"ÅÄÖåäöÆØæøß", "ÅÄÖåäöÆØæø"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(FilterPlayerName(typed), kept) << typed;
}

TEST_F(DialogsTest, TheNameWindowsFilterAndStoreTheName) {
    engine::InputField* field = nullptr;
    SettingsWindowUI& settings = Make<SettingsWindowUI>([&](SettingsWindowUI& s, engine::SceneObject& o) {
        field = &Field(o);
        s.NameInput = field;
    });
    EXPECT_TRUE(field->text.starts_with("Player"));  // a fresh default name
    field->SetText("Jürgen #1 Ünal");
    settings.TestForAllowedLetters();
    // Filtering comes before cutting: without the # the text is "Jürgen 1 Ünal", and its first ten
    // code points end at the Ü.
    EXPECT_EQ(field->text, "Jürgen 1 Ü");
    settings.OnNameChanged();
    EXPECT_EQ(PlayerPrefsHelper::PlayerName(), "Jürgen 1 Ü");
    EXPECT_TRUE(PlayerPrefsHelper::HasSetName());

    engine::InputField* nameField = nullptr;
    SetNameUI& window = Make<SetNameUI>([&](SetNameUI& s, engine::SceneObject& o) {
        nameField = &Field(o);
        s.NameInput = nameField;
    });
    // The second window starts from the name the first one stored, so both share one preference.
    EXPECT_EQ(nameField->text, "Jürgen 1 Ü");
    nameField->SetText("Мария");
    window.OnEditFinished();
    EXPECT_EQ(PlayerPrefsHelper::PlayerName(), "Мария");
    EXPECT_FALSE(window.gameObject().activeSelf());
}

TEST_F(DialogsTest, GraphicsSwitchShadowsAndTheHiddenUnlockIsADevelopmentSwitch) {
    engine::Text* graphics = nullptr;
    SettingsWindowUI& settings = Make<SettingsWindowUI>([&](SettingsWindowUI& s, engine::SceneObject& o) {
        engine::SceneObject& t = engine::CreateObject("Graphics");
        t.transform().SetParent(&o.transform(), false);
        graphics = &t.AddComponent<engine::Text>();
        s.GraphicsText = graphics;
    });
    EXPECT_EQ(graphics->text, "Low");
    settings.OnGraphicsChanged();
    EXPECT_EQ(graphics->text, "High");
    EXPECT_TRUE(PlayerPrefsHelper::UseShadows());
    // Saving and loading the file again shows that the choice reached the disk and not just
    // memory.
    engine::Preferences::Save();
    engine::Preferences::UseFile(folder.Path() + "/prefs.json");  // read back from the file
    EXPECT_TRUE(PlayerPrefsHelper::UseShadows());

    // Eleven presses are enough to unlock in development mode, but with the mode off they do
    // nothing.
    for (int i = 0; i < 11; ++i)
        settings.OnUnlockAllLevelsButtonPressed();
    EXPECT_TRUE(levels->IsLevelLocked(30));
    DevMode::SetOn(true);
    // Ten presses are one short, and the eleven made with the mode off do not make up the
    // difference.
    for (int i = 0; i < 10; ++i)
        settings.OnUnlockAllLevelsButtonPressed();
    EXPECT_TRUE(levels->IsLevelLocked(30));
    settings.gameObject().SetActive(false);  // closing and opening starts the count again
    settings.gameObject().SetActive(true);
    for (int i = 0; i < 10; ++i)
        settings.OnUnlockAllLevelsButtonPressed();
    EXPECT_TRUE(levels->IsLevelLocked(30));
    // The eleventh press since reopening unlocks the levels and closes the window.
    settings.OnUnlockAllLevelsButtonPressed();
    // The mode is static and would carry over into other tests; the levels stay unlocked without
    // it.
    DevMode::SetOn(false);
    EXPECT_FALSE(levels->IsLevelLocked(30));
    EXPECT_FALSE(settings.gameObject().activeSelf());
}

TEST_F(DialogsTest, TheRateMeDialogKeepsToItsSchedule) {
    std::vector<std::string> opened;
    // Records the address in place of opening a browser, and reports success.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Left inactive, because TryToOpenRateMeDialog is what opens it and it refuses when already
    // open.
    RateMeDialogUI& dialog = Make<RateMeDialogUI>({}, false);
    Complete(9);
    EXPECT_FALSE(dialog.TryToOpenRateMeDialog());
    Complete(10);
    EXPECT_TRUE(dialog.TryToOpenRateMeDialog());
    EXPECT_FALSE(dialog.TryToOpenRateMeDialog());  // already open
    Complete(12);
    dialog.OnNoClicked();
    // 40 frames of 1/60 s, about 0.67 s, give the dialog time to close.
    for (int i = 0; i < 40; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    // Declining puts the next request 25 levels past the 12 completed now: 12 + 25 = 37, so 36 is
    // still too early.
    EXPECT_EQ(engine::Preferences::GetInt("WhenIsNextRateMeDialog"), 37);
    Complete(36);
    EXPECT_FALSE(dialog.TryToOpenRateMeDialog());
    Complete(37);
    EXPECT_TRUE(dialog.TryToOpenRateMeDialog());
    dialog.OnYesClicked();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/apps/trackbike"});
    EXPECT_EQ(engine::Preferences::GetInt("HasGameBeenRated"), 1);
    for (int i = 0; i < 40; ++i)
        engine.Frame(1.0f / 60.0f);
    Complete(40);
    // Once the game is marked as rated, passing the scheduled level no longer opens the dialog.
    EXPECT_FALSE(dialog.TryToOpenRateMeDialog());
    // The opener refers to the local list `opened`, so it has to be removed before the test
    // returns.
    engine::Application::SetUrlOpener({});
    EXPECT_FALSE(engine::Application::OpenURL("http://store.example.org/"));
    EXPECT_FALSE(engine::Application::OpenURL("https://store.example.org/\nx"));
}

TEST_F(DialogsTest, MuteSwitchesStoreTheirChoice) {
    auto toggle = [&](ToggleButtonType type) -> ToggleButtonUI& {
        return Make<ToggleButtonUI>([&](ToggleButtonUI& t, engine::SceneObject& o) {
            t.OwnType = type;
            t.ToggleFrame = &o.AddComponent<engine::Image>();
        });
    };
    ToggleButtonUI& sound = toggle(ToggleButtonType::SFX);
    ToggleButtonUI& music = toggle(ToggleButtonType::Music);
    // With nothing stored the switch starts on, which means not muted; one press turns it off and
    // stores the mute for its own type, leaving music alone.
    EXPECT_TRUE(sound.isToggled);
    sound.OnButtonPressed();
    EXPECT_TRUE(SoundController::GetSoundFxIsMutedFromPlayerPrefs());
    EXPECT_FALSE(SoundController::GetMusicIsMutedFromPlayerPrefs());
    EXPECT_EQ(sound.ToggleFrame.Get()->color, sound.NotToggledColor);
    music.OnButtonPressed();
    music.OnButtonPressed();
    EXPECT_FALSE(SoundController::GetMusicIsMutedFromPlayerPrefs());

    // Has to exist before the switch is made, since the message is logged while it wakes.
    engine::LogCapture log;
    ToggleButtonUI& odd = Make<ToggleButtonUI>([](ToggleButtonUI& t, engine::SceneObject&) {
        t.OwnType = static_cast<ToggleButtonType>(7);
        // Set to false beforehand to show that an unknown type leaves the field as it was.
        t.isToggled = false;
    });
    EXPECT_EQ(log.Count("This toggle type is not supported! "), 1u);
    EXPECT_FALSE(odd.isToggled);
}

}  // namespace
