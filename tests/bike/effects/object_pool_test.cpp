/*
 * Checks how pooled effect copies are made, handed out, scaled and given sound. A pool starts with
 * one copy; uses less than a second apart add copies up to a cap, while slower uses, and uses of a
 * full pool, take the existing copies in turn. The tests therefore step the clock between uses,
 * with the frame length as the second argument of Frames. Sounds are checked through the sound
 * controller and the audio backend of the sound fixture.
 */
#include "bike/effects/object_pool.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/sound/sound_fixture.h"

namespace {

class ObjectPoolTest : public sound_testing::SoundFixture {
protected:
    ObjectPool& MakePool(const char* name = "Pools") {
        engine::SceneObject& object = engine::CreateObject(name);
        // The object is switched off while the component is added and its paths are filled in.
        // Switching it on last lets the pools be built from all four templates.
        object.SetActive(false);
        auto& pool = object.AddComponent<ObjectPool>();
        pool.Explosion = "templates/effects/explosion.json";
        pool.PlankBreak = "templates/effects/plank_break.json";
        pool.SecretCollectibleCollected = "templates/effects/collectible.json";
        pool.WaterSplashEffect = "templates/effects/water_splash.json";
        object.SetActive(true);
        return pool;
    }
    // Index of the copy a use was handed.
    static int IndexOf(const ObjectPool::Pool& pool, const engine::SceneObject* copy) {
        for (int i = 0; i < pool.Count(); ++i)
            if (pool.At(i) == copy) return i;
        // No copy has this index, so a copy that is not in the pool cannot match the current one.
        return -1;
    }
};

TEST_F(ObjectPoolTest, PoolsStartWithOneDeactivatedCopyUnderTheirNamedParent) {
    ObjectPool& pools = MakePool();
    const struct {
        ObjectPool::Pool* pool;
        const char* parent;
        int cap;
    } cases[] = {{pools.ExplosionPool(), "Explosions", 10},
                 {pools.PlankPool(), "PlankBreaks", 10},
                 {pools.CollectiblePool(), "CollectiblesCollected", 10},
                 {pools.WaterPool(), "WaterSplashEffect", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        ASSERT_NE(c.pool, nullptr);
        EXPECT_EQ(c.pool->Count(), 1);
        EXPECT_EQ(c.pool->Size(), c.cap);
        ASSERT_NE(c.pool->Parent(), nullptr);
        EXPECT_EQ(c.pool->Parent()->name(), c.parent);
        EXPECT_EQ(c.pool->Parent()->transform().Parent(), &pools.transform());
        EXPECT_FALSE(c.pool->At(0)->activeSelf());
    }
}

TEST_F(ObjectPoolTest, QuickUsesGrowThePoolUpToItsCapAndSlowOnesTakeTurns) {
    ObjectPool& pools = MakePool();
    ObjectPool::Pool& explosions = *pools.ExplosionPool();
    // 5 frames of 0.25 s are 1.25 s, so the first use below counts as a slow one and takes copy 0.
    // The next two follow 0.25 s apart and each add a copy.
    Frames(5, 0.25f);  // more than 1 s after time 0, where the last use counts from
    int handed[3];
    for (int& h : handed) {
        pools.SetExplosion({0, 1, 2}, 1.0f);
        h = explosions.CurrentIndex();
        Frames(1, 0.25f);
    }
    EXPECT_EQ(handed[0], 0);
    EXPECT_EQ(handed[1], 1);
    EXPECT_EQ(handed[2], 2);
    EXPECT_EQ(explosions.Count(), 3);
    EXPECT_TRUE(explosions.At(2)->activeSelf());  // restarted and left on
    EXPECT_EQ(explosions.At(2)->transform().Position(), engine::Vector3(0, 1, 2));
    auto* particles = explosions.At(2)->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->IsPlaying());

    // With 3 copies and copy 2 used last, 7 of the 12 uses add copies 3 to 9. The other 5 wrap
    // round to copies 0 to 4, so the current index ends at 4.
    for (int i = 0; i < 12; ++i)  // a burst: the pool fills to its cap, then reuses the oldest
        pools.SetExplosion({0, 0, 0}, 1.0f);
    EXPECT_EQ(explosions.Count(), 10);
    EXPECT_EQ(explosions.CurrentIndex(), 4);

    Frames(8, 0.25f);  // slow uses from here on cycle through what exists
    ObjectPool::Pool& splashes = *pools.WaterPool();
    for (int i = 0; i < 25; ++i)
        pools.SetWaterSplash({0, 0, 0}, 1.0f);
    EXPECT_EQ(splashes.Count(), 20);
    // The uses are 1.5 s apart, so each takes the one existing copy and the pool does not grow.
    for (int i = 0; i < 3; ++i) {
        Frames(6, 0.25f);
        pools.SetCollectibleEffect({1, 0, 0});
    }
    EXPECT_EQ(pools.CollectiblePool()->Count(), 1);
}

TEST_F(ObjectPoolTest, ScaleOneLeavesAStaleScaleAndExplosionsDoubleTheirs) {
    ObjectPool& pools = MakePool();
    Frames(6, 0.25f);
    // The copy keeps this scale after its use. A later request for scale 1 sets nothing, so the
    // copy shows again at 2.
    pools.SetPlankBreaks({0, 0, 0}, 2.0f, false);
    engine::SceneObject* plank = pools.PlankPool()->At(pools.PlankPool()->CurrentIndex());
    EXPECT_EQ(plank->transform().LocalScale(), engine::Vector3(2, 2, 2));
    // 1.5 s pass, so the next use gets the same copy back and not a new one.
    Frames(6, 0.25f);
    pools.SetPlankBreaks({0, 0, 0}, 1.0f, false);  // the same copy, shown at scale 2
    EXPECT_EQ(IndexOf(*pools.PlankPool(), plank), pools.PlankPool()->CurrentIndex());
    EXPECT_EQ(plank->transform().LocalScale(), engine::Vector3(2, 2, 2));

    // Explosions double the scale they are given, so 3 becomes 6.
    pools.SetExplosion({0, 0, 0}, 3.0f);
    engine::SceneObject* blast = pools.ExplosionPool()->At(pools.ExplosionPool()->CurrentIndex());
    EXPECT_EQ(blast->transform().LocalScale(), engine::Vector3(6, 6, 6));
    Frames(6, 0.25f);
    // 0.5 doubled is 1, which counts as no scale to set, so the copy stays at 6.
    pools.SetExplosion({0, 0, 0}, 0.5f);  // asks for scale 1, which is not applied
    EXPECT_EQ(blast->transform().LocalScale(), engine::Vector3(6, 6, 6));
}

TEST_F(ObjectPoolTest, ExplosionsAndLoudPlankBreaksPlayTheirSounds) {
    SoundController& sound = MakeController();
    sound.AudioClips = {sound_testing::Clip("shatter"), sound_testing::Clip("explosion")};
    ObjectPool& pools = MakePool();
    pools.SetExplosion({0, 0, 0}, 1.0f);
    // A one-shot leaves the source itself not playing, so the sound is seen through the next
    // source index and the voice count instead.
    EXPECT_EQ(sound.SfxSource(0)->isPlaying(), false);  // one-shots
    EXPECT_EQ(sound.NextSfxSourceIndex(), 1);
    // The last argument decides whether a plank break is heard. Without it the source index stays
    // at 1, and only the explosion and the loud break make up the 2 voices.
    pools.SetPlankBreaks({0, 0, 0}, 1.0f, false);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 1);
    pools.SetPlankBreaks({0, 0, 0}, 1.0f, true);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 2);
    EXPECT_EQ(backend->VoiceCount(), 2);
}

// The first set remains the instance. The second gets neither pools nor parent objects, and using
// it must still do no harm.
TEST_F(ObjectPoolTest, ASecondPoolSetMakesNoPoolsAndLeavesTheInstance) {
    ObjectPool& first = MakePool("Pools");
    ObjectPool& second = MakePool("MorePools");
    EXPECT_EQ(ObjectPool::Instance(), &first);
    EXPECT_EQ(second.ExplosionPool(), nullptr);
    EXPECT_EQ(second.transform().ChildCount(), 0);
    second.SetExplosion({0, 0, 0}, 1.0f);  // harmless
}

}  // namespace
