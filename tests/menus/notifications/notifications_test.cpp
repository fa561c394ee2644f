// Experience notifications: bar segments through level-ups, the player card's count-up, and queues that
// keep moving when the stored progress went back.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/dev/dev_mode.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "menus/notifications/notification_center_ui.h"
#include "menus/notifications/notification_single_ui.h"
#include "menus/notifications/player_information_holder_ui.h"
#include "tests/core/temp_folder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Levels need 1000 XP each (the table's third entry serves every later level).
PlayerLevelDataSO Table() {
    PlayerLevelDataSO t;
    t.PlayerLevels.resize(3);
    for (auto& level : t.PlayerLevels)
        level.RequiredExperience = 1000;
    t.ExperienceNeedCap = 900;
    t.PlayerExperienceNeedAtStart = 100;
    return t;
}

class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
        engine.AddSubsystem(std::make_unique<engine::TweenManager>());
        store = std::make_unique<LocalDataManager>(folder.Path());
        experience = std::make_unique<LevelExperienceManager>(Table());
        centre = &engine::CreateObject("Centre").AddComponent<NotificationCenterUI>();
    }
    ~NotificationsTest() override {
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    engine::Text& AddText(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& o = engine::CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<engine::Text>();
    }
    // A bar widget of type T with a level text, a general text and a slider, its fields set before it wakes.
    template <class T>
    T& MakeWidget(const std::function<void(T&, engine::SceneObject&)>& more = {}) {
        engine::SceneObject& o = engine::CreateObject("Widget");
        o.SetActive(false);
        T& w = o.AddComponent<T>();
        w.LevelText = &AddText(o, "Level");
        w.GeneralText = &AddText(o, "General");
        engine::SceneObject& bar = engine::CreateObject("Bar");
        bar.transform().SetParent(&o.transform(), false);
        w.ExperienceSlider = &bar.AddComponent<engine::Slider>();
        if (more) more(w, o);
        o.SetActive(true);
        return w;
    }
    static Notification Gain(int startLevel, int startExp, int endLevel, int endExp, bool levelUp) {
        Notification n;
        n.NotificationSliderSpeedMax = 1.0f;
        n.StartLevel = startLevel;
        n.StartExperience = startExp;
        n.EndLevel = endLevel;
        n.EndExperience = endExp;
        n.ExperienceNeed = 1000;
        n.isLevelUp = levelUp;
        n.TotalGainedExperience = 999;
        return n;
    }
    // Frames until the widget is ready to hide; the level texts and level-up texts it showed meanwhile.
    template <class T>
    int PlayOut(T& w, std::vector<std::string>& levels, std::vector<std::string>& generals,
                int maxFrames = 600) {
        int frames = 0;
        for (; frames < maxFrames && !w.IsReadyToHide(); ++frames) {
            engine.Frame(kFrame);
            const std::string level = w.LevelText.Get()->text;
            if (levels.empty() || levels.back() != level) levels.push_back(level);
            const std::string general = w.GeneralText.Get()->text;
            if (!general.empty() && (generals.empty() || generals.back() != general))
                generals.push_back(general);
        }
        return frames;
    }

    TempFolder folder;
    engine::Engine engine;
    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<LevelExperienceManager> experience;
    NotificationCenterUI* centre = nullptr;
};

TEST_F(NotificationsTest, AGainOverTwoLevelsPlaysThreeSegmentsAndOneWithinALevelOne) {
    auto& w = MakeWidget<NotificationSingleUI>();
    w.StartNotification(Gain(1, 500, 3, 250, true), false);
    EXPECT_FLOAT_EQ(w.ExperienceSlider.Get()->value, 0.5f);
    std::vector<std::string> levels, generals;
    const int frames = PlayOut(w, levels, generals);
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(generals,
              (std::vector<std::string>{"Level Up! Level 2 Reached!", "Level Up! Level 3 Reached!"}));
    EXPECT_NEAR(frames, 60 * (0.5 + 1.0 + 0.25), 8);  // half a bar, a whole bar, a quarter bar
    EXPECT_FLOAT_EQ(w.ExperienceSlider.Get()->value, 0.25f);

    auto& within = MakeWidget<NotificationSingleUI>();
    within.StartNotification(Gain(4, 100, 4, 400, false), false);
    levels.clear();
    generals.clear();
    EXPECT_NEAR(PlayOut(within, levels, generals), 18 + 1, 2);
    EXPECT_EQ(levels, std::vector<std::string>{"4"});
    EXPECT_TRUE(generals.empty());
}

// The bar's share stays fractional (1 of 3 is a third, not 0), and a bar that would not move ends at once.
TEST_F(NotificationsTest, SharesAreFractionsAndABarThatDoesNotMoveEndsNextFrame) {
    auto& w = MakeWidget<NotificationSingleUI>();
    Notification n = Gain(2, 1, 2, 1, false);
    n.ExperienceNeed = 3;
    w.StartNotification(n, false);
    EXPECT_NEAR(w.ExperienceSlider.Get()->value, 1.0f / 3.0f, 1e-6f);
    engine.Frame(kFrame);
    EXPECT_TRUE(w.IsReadyToHide());
    EXPECT_NEAR(w.ExperienceSlider.Get()->value, 1.0f / 3.0f, 1e-6f);
}

// A cloud restore took the stored progress back below what the card last showed: the next gain starts at
// the restored level's empty bar, and even a notification past its end lets the queue go on.
TEST_F(NotificationsTest, ProgressThatWentBackDoesNotStallTheQueue) {
    store->SetLastShownPlayerLevel(10);
    store->SetLastShownPlayerExperience(800);
    centre->AddExperienceNotification(NotificationType::LevelUp, 300, 3, false, 300);
    std::deque<Notification> queue = centre->GetNotificationQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].StartLevel, 3);
    EXPECT_EQ(queue[0].StartExperience, 0);
    EXPECT_EQ(store->LastShownPlayerLevel(), 3);
    EXPECT_EQ(centre->QueuedNotifications(), 0u);

    auto& w = MakeWidget<NotificationSingleUI>();
    engine::LogCapture log;
    w.StartNotification(Gain(5, 0, 3, 100, false), false);
    std::vector<std::string> levels, generals;
    PlayOut(w, levels, generals);
    EXPECT_TRUE(w.IsReadyToHide());
    EXPECT_EQ(log.Count("WTF! level went too big!!"), 1u);
}

TEST_F(NotificationsTest, TheCardCountsTheGainUpAndFillsTheBarGainAfterGain) {
    engine::Text* count = nullptr;
    auto& card =
        MakeWidget<PlayerInformationHolderUI>([&](PlayerInformationHolderUI& c, engine::SceneObject& o) {
            count = &AddText(o, "Count");
            c.ExperienceCountText = count;
            c.playerNameText = &AddText(o, "Name");
        });
    PlayerPrefsHelper::SetPlayerName("Åsa");
    card.SetPlayerName();
    EXPECT_EQ(card.playerNameText.Get()->text, "Åsa");

    // Two gains, as the experience manager reports them (without a main menu it reports to nobody).
    auto gain = [&](int amount) {
        experience->AddExperience(amount, true);
        centre->AddExperienceNotification(NotificationType::LevelUp, experience->currentExperience,
                                          experience->currentLevel, experience->wasLevelUp, amount);
    };
    gain(1500);  // level 2 with 500
    gain(200);   // 700
    EXPECT_EQ(centre->QueuedNotifications(), 2u);
    card.StartNotificationProcess();
    EXPECT_EQ(card.QueuedNotifications(), 2u);
    std::set<std::string> counts;
    std::vector<std::string> levels;
    int frames = 0;
    for (; frames < 1200 && (card.QueuedNotifications() > 0 || card.IsExperienceCountRunning()); ++frames) {
        engine.Frame(kFrame);
        if (count->gameObject().activeSelf()) counts.insert(count->text);
        if (levels.empty() || levels.back() != card.LevelText.Get()->text)
            levels.push_back(card.LevelText.Get()->text);
    }
    EXPECT_LT(frames, 1200);
    EXPECT_TRUE(counts.count("+1500"));
    EXPECT_TRUE(counts.count("+200"));
    EXPECT_TRUE(counts.count("+0"));
    EXPECT_FALSE(count->gameObject().activeSelf());
    EXPECT_EQ(levels.back(), "2");
    EXPECT_NEAR(card.ExperienceSlider.Get()->value, 0.7f, 1e-4f);

    // Gains made while the card is away wait in the centre and play when it is back.
    card.gameObject().SetActive(false);
    gain(100);
    card.StartNotificationProcess();
    EXPECT_EQ(centre->QueuedNotifications(), 1u);
    card.gameObject().SetActive(true);
    EXPECT_EQ(centre->QueuedNotifications(), 0u);
    EXPECT_TRUE(card.IsExperienceCountRunning());
}

TEST_F(NotificationsTest, TheExperienceKeysAreADevelopmentSwitch) {
    engine::InputState keys;
    engine::Input::SetState(&keys);
    keys.SetKey(engine::KeyCode::E, true);
    engine.Frame(kFrame);
    EXPECT_EQ(experience->currentLevel, 1);
    DevMode::SetOn(true);
    engine.Frame(kFrame);
    DevMode::SetOn(false);
    engine::Input::SetState(nullptr);
    EXPECT_EQ(experience->currentLevel, 6);  // 5,000 XP at 1,000 a level
}

}  // namespace
