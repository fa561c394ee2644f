// Secret collectibles: the per-level flag texts, the pending coins and the pickups.
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/objects/secrets/secret_collectible.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "tests/level/objects/object_fixture.h"

namespace {

constexpr int kLevelWithThreeSecrets = 6;

class Secrets : public ObjectFixture {
protected:
    SecretCollectibleManager& Manager() {
        if (manager_ == nullptr) {
            manager_ = &engine::CreateObject("Secrets").AddComponent<SecretCollectibleManager>();
            Frames(1);
        }
        return *manager_;
    }
    SecretCollectible& Pickup(int index, float z) {
        engine::SceneObject& o = Trigger("Secret" + std::to_string(index), {0, 1, z}, {2, 2, 2});
        SecretCollectible& s = o.AddComponent<SecretCollectible>();
        s.Index = index;
        return s;
    }
    SecretCollectibleManager* manager_ = nullptr;
};

}  // namespace

TEST_F(Secrets, FindsAreKeptAsOneFlagPerSecretOfTheLevel) {
    LocalDataManager::Instance()->SetLevelSecretCollectibles(
        std::map<int, std::string>{{4, "01"}, {5, "1x"}});
    SecretCollectibleManager& m = Manager();
    EXPECT_EQ(m.SecretCollectiblesCollected(), 2) << "counted from the stored texts at the start";
    EXPECT_GT(m.TotalNumberOfSecrets(), 0);
    struct Case {
        int level;
        int index;
        const char* flags;
    };
    const Case cases[] = {
        {kLevelWithThreeSecrets, 2, "001"},  // a first find creates the level's text
        {kLevelWithThreeSecrets, 0, "101"},
        {4, 1, "01"},    // already found: stays
        {3, 1, "01"},    // the level's own count, 2
        {4, 0, "11"},    // the stored text keeps its earlier find
        {2, 3, "0001"},  // past the level's single secret: lengthened to hold it, never written past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ":" + std::to_string(c.index));
        engine::LogCapture log;
        m.OnSecretCollectibleCollected(c.level, c.index, 100);
        EXPECT_EQ(m.CollectedSecretCollectibleData().at(c.level), c.flags);
        EXPECT_TRUE(m.IsCollectibleCollected(c.index, c.level));
        EXPECT_EQ(log.Contains("is beyond"), c.level == 2);
    }
    EXPECT_EQ(m.GetAmountOfSecretCollectiblesCollectedInLevel(kLevelWithThreeSecrets), 2);
    EXPECT_EQ(m.GetTotalAmountOfSecretCollectiblsInLevel(kLevelWithThreeSecrets), 3);
    EXPECT_EQ(m.GetTotalAmountOfSecretCollectiblsInLevel(-1), 0);
    EXPECT_FALSE(m.IsCollectibleCollected(7, kLevelWithThreeSecrets));
    EXPECT_EQ(m.SecretCollectiblesCollected(), 2) << "not raised before the next start";
    {
        engine::LogCapture log;
        m.OnSecretCollectibleCollected(3, -1, 100);
        EXPECT_TRUE(log.Contains("negative index"));
    }

    // Saving pays the pending coins once and stores the whole record.
    LocalDataManager& store = *LocalDataManager::Instance();
    const int coins = store.Coins();
    m.SaveSecretCollectibleData();
    m.SaveSecretCollectibleData();
    EXPECT_EQ(store.Coins(), coins + 600);
    EXPECT_EQ(m.CoinsToBeRewarded, 0);
    EXPECT_EQ(store.LevelSecretCollectibles()->at(kLevelWithThreeSecrets), "101");
}

// A found pickup hides itself at its first frame; in test mode every pickup stays. The bike collects
// the others, and the HUD counts them.
TEST_F(Secrets, APickupHidesWhenFoundAndTheBikeCollectsTheRest) {
    Level().SetLevelIndex(kLevelWithThreeSecrets);
    Manager().OnSecretCollectibleCollected(kLevelWithThreeSecrets, 0, 100);
    SecretCollectible& found = Pickup(0, 30);
    SecretCollectible& fresh = Pickup(1, 6);
    Frames(1);
    EXPECT_FALSE(found.gameObject().activeSelf());
    EXPECT_TRUE(fresh.gameObject().activeSelf());
    SpawnBike();
    StartRun();
    Gas(true);
    ASSERT_TRUE(RunUntil([&] { return fresh.isCollected; }, 200));
    EXPECT_EQ(GameUI::Instance()->SecretCollectibleText->text, "1/3")
        << "a level played on its own reports nothing to the manager";

    Level().DEBUG_TESTAUSTILA = true;
    SecretCollectible& shown = Pickup(0, 80);
    Frames(1);
    EXPECT_TRUE(shown.gameObject().activeSelf()) << "test mode shows every secret";
    EXPECT_FALSE(shown.isCollected);
}
