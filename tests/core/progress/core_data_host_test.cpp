/*
 * Runs the host object that brings up the store and the managers for levels, items, bikes and
 * experience, frame by frame in a real engine. The tests follow a change from memory to the save
 * file: it is only pending in its own frame, is written in the next one, and is flushed if the
 * host is destroyed earlier. The rest deal with saves that cannot be read, where play goes on with
 * defaults and the file on disk must stay exactly as it was.
 */
#include "core/progress/core_data_host.h"

#include "core/store/store_file_format.h"
#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Changes the store from its Update on one frame, as a purchase screen would.
class Spender : public engine::Behaviour {
public:
    // Compared for equality with the frame counter, so the change is made once and not again in
    // later frames.
    int onFrame = 0;

protected:
    void Update() override {
        if (engine::Time::frameCount() != onFrame) return;
        LocalDataManager::Instance()->SetCoins(10);
        LocalDataManager::Instance()->SetGems(2);
    }
};

// Preferences and the data path are global to the process, so both are reset around each test.
// Every test gets its own folder, and a save left by one cannot be loaded by another.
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

    // Declared before the engine and so destroyed after it, since members go in reverse order; the
    // folder outlasts any host still in the engine.
    TempFolder folder;
    engine::Engine engine;
};

TEST_F(Host, BringsUpTheCoreDataAndWritesTheStoreAFrameAfterAChange) {
    engine::SceneObject& object = engine::CreateObject("Core");
    object.AddComponent<CoreDataHost>();
    // The host is looked up only after a first frame has run, here and in the tests below.
    engine.Frame(0.125f);
    CoreDataHost& host = *CoreDataHost::Instance();
    ASSERT_EQ(LocalDataManager::Instance(), host.Store());
    EXPECT_TRUE(host.Levels()->HasLevels());
    // With no save in the folder, these values are the defaults: no open level, item 0 owned, and
    // Motocross chosen.
    EXPECT_EQ(host.Levels()->GetHighestOpenLevelNumber(), -1);
    EXPECT_TRUE(host.Items()->DoesPlayerOwnTheItem(0, ItemEquipmentSlot::Head));
    EXPECT_EQ(host.Bikes()->CurrentBike(), Bike::Motocross);
    EXPECT_EQ(host.Themes().ThemeInfos.size(), 11u);

    const std::string file = folder.Path() + "/dataDEV.dat";
    // One frame ahead, so the change falls inside the next Frame call and the test can look at the
    // state directly after it.
    object.AddComponent<Spender>().onFrame = engine::Time::frameCount() + 1;
    engine.Frame(0.125f);  // the frame of the change
    // Coins and gems both change in this frame, but the write waits, so one file can carry both.
    EXPECT_TRUE(host.Store()->IsSavePending());
    EXPECT_FALSE(std::filesystem::exists(file));
    engine.Frame(0.125f);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(host.Store()->IsSavePending());
    const std::string bytes = *engine::ReadFileToString(file);
    std::string error;
    // Decoding the file itself shows what reached the disk; asking the host would only show what
    // is in memory.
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
    // The newcomer must remove its whole object, not just its component, and leave the first host
    // in charge.
    engine::CreateObject("Core again").AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    EXPECT_EQ(CoreDataHost::Instance(), first);
    EXPECT_EQ(engine::Find("Core again"), nullptr);
}

TEST_F(Host, APendingWriteIsNotLostWhenTheHostGoes) {
    engine::SceneObject& object = engine::CreateObject("Core");
    object.AddComponent<CoreDataHost>();
    engine.Frame(0.125f);
    CoreDataHost::Instance()->Store()->SetGems(3);
    // Destroyed before another frame runs, so the delayed write has had no chance to happen and
    // the host must save on its way out.
    engine::DestroyImmediate(&object);
    EXPECT_EQ(CoreDataHost::Instance(), nullptr);
    // A new manager on the same folder knows only what is in the file, so the 3 gems must have
    // been written.
    LocalDataManager again(folder.Path());
    EXPECT_EQ(again.Gems(), 3);
}

// A save of a few kilobytes of null runs (see the file format's tests): 2^20 nulls an array.
std::string NullRunSave(int arrays) {
    StoreDictionary known;
    known.Set("Coins", "120");
    // Starting from a valid encoded save keeps everything around the inserted runs well formed, so
    // a reader gets as far as the runs before it has cause to refuse.
    std::vector<std::uint8_t> b = store_file::Encode(known);
    const std::vector<std::uint8_t> keysRecord = {17, 3, 0, 0, 0};
    const auto at = std::search(b.begin(), b.end(), keysRecord.begin(), keysRecord.end());
    std::vector<std::uint8_t> runs;
    // Appends a 32-bit value with the lowest byte first: 300 becomes 44, 1, 0, 0.
    const auto put = [&runs](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            runs.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Each pass adds 14 bytes that claim 2^20 elements. A thousand passes make about 14 kB that
    // stand for over a billion entries, which at 8 bytes each is the 8 GB mentioned below.
    for (int i = 0; i < arrays; ++i) {
        runs.push_back(17);
        put(100 + i);
        put(1u << 20);
        runs.push_back(14);
        put(1u << 20);
    }
    b.insert(at, runs.begin(), runs.end());
    return std::string(b.begin(), b.end());
}

// A save the reader refuses (here one that once asked for 8 GB) starts the game on defaults, twice, and the
// file is never overwritten.
TEST_F(Host, AnUnreadableSaveStartsOnDefaultsAndIsKept) {
    const std::string file = folder.Path() + "/dataDEV.dat";
    const std::string hostile = NullRunSave(1000);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the host opens the file.
    std::ofstream(file, std::ios::binary) << hostile;
    for (int start = 0; start < 2; ++start) {
        engine::LogCapture log;
        engine::SceneObject& object = engine::CreateObject("Core");
        object.AddComponent<CoreDataHost>();
        engine.Frame(0.125f);
        CoreDataHost& host = *CoreDataHost::Instance();
        EXPECT_TRUE(log.Contains("Could not load save data"));
        EXPECT_EQ(LocalDataManager::Instance(), nullptr) << "the refused store serves nobody";
        ASSERT_NE(host.Levels(), nullptr);
        EXPECT_EQ(host.Levels()->GetStarsFromLevel(1), 0);
        // With no store behind them, the managers must still accept changes, and these are just
        // the kind that would normally cause a save.
        host.Levels()->SetStarsFromLevel(1, 3);
        ASSERT_NE(host.Experience(), nullptr);
        host.Experience()->AddExperience(500, true);
        // Two frames pass the point at which a pending write is due, and the destruction that
        // follows covers the flush on the way out. Only then is the file compared byte by byte.
        engine.Frame(0.125f);
        engine.Frame(0.125f);
        engine::DestroyImmediate(&object);
        EXPECT_EQ(*engine::ReadFileToString(file), hostile);
    }
}

// A save that cannot even be looked at (here a link to itself) is not taken for a first start.
TEST_F(Host, ASaveThatCannotBeLookedAtIsNotOverwritten) {
    const std::string file = folder.Path() + "/dataDEV.dat";
    // The link leads back to itself, so following it gives an error and not the answer "no such
    // file". Treating every failure as a missing file would start a new save here.
    std::filesystem::create_symlink("dataDEV.dat", file);
    engine::LogCapture log;
    LocalDataManager store(folder.Path());
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_FALSE(store.IsActiveStore());
    store.SetCoins(5);
    // Even a direct call to Save must do nothing when loading failed.
    store.Save();
    // Looks at the link without following it; a new save moved into place would have turned it
    // into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << "left as it was";
}

}  // namespace
