/*
 * Runs scene loads and unloads frame by frame and checks when each one takes effect, through its
 * progress, the scene events and the probe journal. LoadScene finishes at once between frames but
 * at the end of the frame when called inside one. Asynchronous operations advance only while Frame
 * runs and complete in the order they were started, so a load held at 0.9 also holds back those
 * behind it. Tests that look at the order of callbacks clear the journal after their setup.
 */
#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "tests/engine/scene/scene_fixture.h"

using engine::AsyncOperation;
using engine::LoadSceneMode;
using engine::SceneManager;
using Lines = std::vector<std::string>;

namespace {

using SceneManagerTest = SceneFixture;

// The last n callbacks of an object.
Lines Last(const std::string& object, std::size_t n) {
    // With five entries and n = 2 the copy starts at the fourth. The min keeps the start inside
    // the list when there are fewer than n, and then all of them come back.
    Lines all = Probe::For(object);
    return Lines(all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end());
}

// The operation is passed by value, so the suspended routine keeps it alive. The vector is only
// pointed to and must outlive the routine.
engine::Routine WatchProgress(std::shared_ptr<AsyncOperation> op, std::vector<float>* seen) {
    while (!op->isDone()) {
        seen->push_back(op->progress());
        // Waits for the fourth sample so that 0.9 is seen twice, which shows the load being held
        // and not just passing through. Activation follows in that same frame, and the next sample
        // is the final 1.0.
        if (op->progress() >= 0.9f && seen->size() >= 4) op->SetAllowSceneActivation(true);
        co_await engine::NextFrame();
    }
    seen->push_back(op->progress());
}

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
    Probe& watcher = engine::CreateObject("Watcher").AddComponent<Probe>();
    int loadedEvents = 0;
    LoadSceneMode loadedMode = LoadSceneMode::Single;
    // The handler refers to locals of this test, so it is unsubscribed before they go out of
    // scope.
    auto sub = SceneManager::sceneLoaded().Subscribe([&](engine::Scene& s, LoadSceneMode mode) {
        ++loadedEvents;
        loadedMode = mode;
        EXPECT_EQ(s.name(), "menu");
        EXPECT_EQ(Probe::For("Menu"), (Lines{"Awake", "OnEnable"})) << "after Awake/OnEnable, before Start";
    });
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("menu", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    // Has to come before the first frame that could activate the scene.
    op->SetAllowSceneActivation(false);
    std::vector<float> seen;
    watcher.StartRoutine(WatchProgress(op, &seen));
    // The operation is done by the fourth frame; the others show that nothing more is recorded.
    // Until then the scene must not be found by name.
    for (int i = 0; i < 6; ++i) {
        engine.Frame(0.02f);
        if (!op->isDone()) {
            EXPECT_EQ(SceneManager::GetSceneByName("menu"), nullptr);
        }
    }
    // Started between frames; the file is read in the first frame's loading phase.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.0f, 0.9f, 0.9f, 1.0f}));
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(loadedMode, LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled")
        << "an additive load keeps the active scene";
    // The third entry, after the Awake and OnEnable that the handler saw.
    EXPECT_EQ(Probe::For("Menu").at(2), "Start");
    SceneManager::sceneLoaded().Unsubscribe(sub);
}

TEST_F(SceneManagerTest, SingleLoadsReplaceScenesButNotObjectsKeptAcrossLoads) {
    ASSERT_TRUE(SceneManager::LoadScene("menu"));
    Probe& kept = engine::CreateObject("Kept").AddComponent<Probe>();
    engine::SceneObject& keptChild = engine::CreateObject("KeptChild");
    keptChild.transform().SetParent(kept.transform());
    engine::DontDestroyOnLoad(keptChild);  // takes its root along
    ASSERT_TRUE(SceneManager::LoadScene("7", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetSceneByName("7")->buildIndex(), -1) << "a level scene, found by name";

    std::vector<std::string> unloaded;
    auto sub = SceneManager::sceneUnloaded().Subscribe(
        [&](const engine::Scene& s) { unloaded.push_back(s.name()); });
    Probe::Journal().clear();
    auto op = SceneManager::LoadSceneAsync("sample");
    // The first frame reads the file, the second unloads the old scenes and activates the new one.
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(unloaded, (Lines{"menu", "7"}));
    EXPECT_EQ(Last("Menu", 2), (Lines{"OnDisable", "OnDestroy"}));
    // The scene that holds Kept is not counted, though its objects can still be found and updated.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "sample");
    EXPECT_EQ(engine::Find("Kept/KeptChild"), &keptChild);
    EXPECT_EQ(kept.gameObject().scene()->name(), "DontDestroyOnLoad");
    // An object destroyed with its scene would end in OnDestroy instead.
    EXPECT_EQ(Probe::For("Kept").back(), "LateUpdate");
    SceneManager::sceneUnloaded().Unsubscribe(sub);
}

TEST_F(SceneManagerTest, UnloadByNameOrIndexDestroysTheSceneOnce) {
    ASSERT_TRUE(SceneManager::LoadScene("menu", LoadSceneMode::Additive));
    ASSERT_TRUE(SceneManager::LoadScene(1, LoadSceneMode::Additive));  // "sample"
    Probe::Journal().clear();
    auto first = SceneManager::UnloadSceneAsync("menu");
    auto second = SceneManager::UnloadSceneAsync("menu");
    // This is the build index of "sample", not its place among the loaded scenes.
    auto byIndex = SceneManager::UnloadSceneAsync(1);
    EXPECT_EQ(first, second) << "a pending unload is not queued twice";
    EXPECT_NE(SceneManager::GetSceneByName("menu"), nullptr) << "unloading happens in the frame";
    // Unlike a load, an unload needs no frame for reading, so a single frame finishes both.
    engine.Frame(0.02f);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(byIndex->isDone());
    EXPECT_EQ(Last("Menu", 2), (Lines{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(SceneManager::GetSceneByName("menu"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("sample"), nullptr);

    engine::LogCapture log;
    EXPECT_EQ(SceneManager::UnloadSceneAsync("menu"), nullptr);
    EXPECT_TRUE(log.Contains("'menu' cannot be unloaded: it is not loaded"));
}

TEST_F(SceneManagerTest, ReloadingASceneUnloadsTheOldCopyBeforeTheNewOneWakes) {
    ASSERT_TRUE(SceneManager::LoadScene("7", LoadSceneMode::Additive));
    Probe::Journal().clear();
    // A restart: unload the level and load it again, held, in the same frame.
    SceneManager::UnloadSceneAsync("7");
    // Queued behind the unload, so both copies of the level are never awake together. The name
    // lookup after the first frame finds nothing: the old copy is gone and the new one is read but
    // held.
    auto load = SceneManager::LoadSceneAsync("7", LoadSceneMode::Additive);
    load->SetAllowSceneActivation(false);
    engine.Frame(0.02f);
    EXPECT_EQ(Last("Level7", 2), (Lines{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(SceneManager::GetSceneByName("7"), nullptr);
    EXPECT_EQ(load->progress(), 0.9f);
    load->SetAllowSceneActivation(true);
    engine.Frame(0.02f);
    // The journal was not cleared in between, so these four entries show the old copy's end before
    // the new copy's start.
    EXPECT_EQ(Last("Level7", 4), (Lines{"OnDisable", "OnDestroy", "Awake", "OnEnable"}));
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
}

TEST_F(SceneManagerTest, OperationsCompleteInTheOrderTheyWereStarted) {
    ASSERT_TRUE(SceneManager::LoadScene("menu", LoadSceneMode::Additive));
    auto held = SceneManager::LoadSceneAsync("7", LoadSceneMode::Additive);
    held->SetAllowSceneActivation(false);
    auto unload = SceneManager::UnloadSceneAsync("menu");
    // One frame would be enough for the unload alone; it is still waiting after three.
    for (int i = 0; i < 3; ++i)
        engine.Frame(0.02f);
    EXPECT_FALSE(unload->isDone()) << "waits behind the held load";
    held->SetAllowSceneActivation(true);
    // Once the load is released, this one frame finishes it and the unload behind it.
    engine.Frame(0.02f);
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(unload->isDone());
}

TEST_F(SceneManagerTest, LoadSceneDuringAFrameCompletesAtItsEnd) {
    Probe& p = engine::CreateObject("Caller").AddComponent<Probe>();
    p.onUpdate = [](Probe& self) {
        // The counter already reads 1 during the first frame's Update.
        if (engine::Time::frameCount() == 1) {
            EXPECT_TRUE(SceneManager::LoadScene("menu", LoadSceneMode::Additive));
            EXPECT_EQ(SceneManager::GetSceneByName("menu"), nullptr);
        }
        (void)self;
    };
    engine.Frame(0.02f);
    EXPECT_NE(SceneManager::GetSceneByName("menu"), nullptr);
    EXPECT_EQ(Probe::For("Menu"), (Lines{"Awake", "OnEnable"}));

    // An asynchronous load asked for in a frame is read beside the next frame and activated in the one after.
    std::shared_ptr<AsyncOperation> op;
    // Update runs in each of the three frames below, and the check for an empty op keeps it to one
    // request.
    p.onUpdate = [&op](Probe&) {
        if (!op) op = SceneManager::LoadSceneAsync("7", LoadSceneMode::Additive);
    };
    const std::vector<float> expected = {0.0f, 0.9f, 1.0f};
    for (float progress : expected) {
        engine.Frame(0.02f);
        EXPECT_EQ(op->progress(), progress);
    }
    EXPECT_TRUE(op->isDone());
}

}  // namespace
