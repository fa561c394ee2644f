#include "core/progress/core_data_host.h"

#include "core/store/store_file_format.h"
#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/preferences.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Changes the store from its Update on one frame, as a purchase screen would.
class Spender : public engine::Behaviour {
public:
    int onFrame = 0;

protected:
    void Update() override {
        if (engine::Time::frameCount() != onFrame) return;
        LocalDataManager::Instance()->SetCoins(10);
        LocalDataManager::Instance()->SetGems(2);
    }
};

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::Application::SetPersistentDataPath(folder.Path());
    }
    void TearDown() override {
        engine::Preferences::DeleteAll();
        engine::Application::SetPersistentDataPath(CoreTestDataFolder());
    }

    TempFolder folder;
    engine::Engine engine;
};

TEST_F(Host, BringsUpTheCoreDataAndWritesTheStoreAFrameAfterAChange) {
    engine::SceneObject& object = engine::CreateObject("Core");
    object.AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    CoreDataHost& host = *CoreDataHost::Instance();
    ASSERT_EQ(LocalDataManager::Instance(), &host.Store());
    EXPECT_TRUE(host.Levels().HasLevels());
    EXPECT_EQ(host.Levels().GetHighestOpenLevelNumber(), -1);
    EXPECT_TRUE(host.Items().DoesPlayerOwnTheItem(0, ItemEquipmentSlot::Head));
    EXPECT_EQ(host.Bikes().CurrentBike(), Bike::Motocross);
    EXPECT_EQ(host.Themes().ThemeInfos.size(), 11u);

    const std::string file = folder.Path() + "/dataDEV.dat";
    object.AddComponent<Spender>().onFrame = engine::Time::frameCount() + 1;
    engine.Frame(0.125f);  // the frame of the change
    EXPECT_TRUE(host.Store().IsSavePending());
    EXPECT_FALSE(std::filesystem::exists(file));
    engine.Frame(0.125f);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(host.Store().IsSavePending());
    const std::string bytes = *engine::ReadFileToString(file);
    std::string error;
    const auto written = store_file::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(*written->Find("Coins"), "10");
    EXPECT_EQ(*written->Find("Gems"), "2");
}

TEST_F(Host, ASecondHostRemovesItsObject) {
    engine::CreateObject("Core").AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    CoreDataHost* first = CoreDataHost::Instance();
    engine::CreateObject("Core again").AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    EXPECT_EQ(CoreDataHost::Instance(), first);
    EXPECT_EQ(engine::Find("Core again"), nullptr);
}

TEST_F(Host, APendingWriteIsNotLostWhenTheHostGoes) {
    engine::SceneObject& object = engine::CreateObject("Core");
    object.AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    CoreDataHost::Instance()->Store().SetGems(3);
    engine::DestroyImmediate(&object);
    EXPECT_EQ(CoreDataHost::Instance(), nullptr);
    LocalDataManager again(folder.Path());
    EXPECT_EQ(again.Gems(), 3);
}

}  // namespace
