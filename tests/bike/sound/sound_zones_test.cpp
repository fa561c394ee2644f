#include "bike/sound/sound_zones.h"

#include <gtest/gtest.h>

#include "bike/sound/bike_sound_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/physics/colliders.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;

class SoundZonesTest : public ::testing::Test {
protected:
    SoundZonesTest() {
        auto device = std::make_unique<engine::NullAudioBackend>();
        backend = device.get();
        f.engine->AddSubsystem(std::make_unique<engine::AudioSubsystem>(std::move(device)));
    }
    // A 4 m trigger box across the test ground's straight, at z.
    template <class Zone>
    Zone& MakeZone(float z) {
        engine::SceneObject& object = engine::CreateObject("Zone");
        object.transform().SetPosition({0, 1, z});
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({10, 2, 4});
        box.SetIsTrigger(true);
        return object.AddComponent<Zone>();
    }
    // Rides the bike from a standing start through a zone at 12 m and on.
    void RideThrough() {
        f.HoldGas();
        f.Frames(250);
        ASSERT_GT(f.bike->Position().z, 20.0f);
    }
    // A collider well away from the ride, handed to the zones directly.
    static engine::BoxCollider& Bystander(const char* name) {
        engine::SceneObject& object = engine::CreateObject(name);
        object.transform().SetPosition({50, 50, 0});
        return object.AddComponent<engine::BoxCollider>();
    }
    static std::shared_ptr<engine::AudioClip> LongClip() {
        return engine::AudioClip::Create("whoosh", 80000, 1, 8000);  // outlasts the test
    }
    // Voices made since otherVoices was taken: each play of a zone is a one-shot with a voice of its own.
    int NewVoices() const { return backend->VoiceCount() - otherVoices; }

    BikeFixture f;
    engine::NullAudioBackend* backend = nullptr;
    int otherVoices = 0;
};

TEST_F(SoundZonesTest, ASimpleZoneSoundsForEveryColliderThatEnters) {
    SimpleSFX& zone = MakeZone<SimpleSFX>(12.0f);
    zone.clip = LongClip();
    zone.volume = 0.6f;
    zone.maxDistance = 30.0f;
    f.Spawn({0, 0.02f, 0});
    f.bike->gameObject().GetComponent<BikeSoundController>()->SetEnabled(false);  // engine voices aside
    f.Frames(1);
    ASSERT_NE(zone.ClipSource(), nullptr);
    EXPECT_FLOAT_EQ(zone.ClipSource()->volume, 0.6f);
    EXPECT_FLOAT_EQ(zone.ClipSource()->maxDistance, 30.0f);
    EXPECT_FLOAT_EQ(zone.ClipSource()->spatialBlend, 1.0f);
    otherVoices = backend->VoiceCount();
    RideThrough();
    EXPECT_GT(NewVoices(), 1);  // wheels and body: one pass, several plays
    EXPECT_TRUE(zone.HasPlayed());
}

TEST_F(SoundZonesTest, AZoneThatSoundsOnlyOnceIsReadyAgainAfterACheckpointRespawn) {
    SimpleSFX& zone = MakeZone<SimpleSFX>(12.0f);
    zone.clip = LongClip();
    zone.onlyOnce = true;
    f.Spawn({0, 0.02f, 0});
    f.bike->gameObject().GetComponent<BikeSoundController>()->SetEnabled(false);
    f.Frames(1);
    otherVoices = backend->VoiceCount();
    RideThrough();
    EXPECT_EQ(NewVoices(), 1);

    f.run.checkpointActivated.Invoke();
    EXPECT_FALSE(zone.HasPlayed());
    engine::BoxCollider& passer = Bystander("Passer");
    zone.OnTriggerEnter(passer);
    zone.OnTriggerEnter(passer);
    EXPECT_EQ(NewVoices(), 2);

    zone.playOn = SimpleSFX::Type::TriggerExit;  // leaving counts instead of entering
    f.run.checkpointActivated.Invoke();
    zone.OnTriggerEnter(passer);
    EXPECT_FALSE(zone.HasPlayed());
    zone.OnTriggerExit(passer);
    EXPECT_TRUE(zone.HasPlayed());
}

TEST_F(SoundZonesTest, TheRiderCheersOncePerLifeAndOthersPassSilently) {
    DriverSfxZone& zone = MakeZone<DriverSfxZone>(12.0f);
    f.Spawn({0, 0.02f, 0});
    f.Frames(1);

    engine::BoxCollider& ghost = Bystander("GhostBody");
    zone.OnTriggerEnter(ghost);  // no engine sound among its parents: not the player's bike
    EXPECT_FALSE(zone.IsTriggered());

    RideThrough();
    EXPECT_TRUE(zone.IsTriggered());
    engine::Collider* body = f.bike->gameObject().GetComponentInChildren<engine::Collider>();
    ASSERT_NE(body, nullptr);
    const int voices = backend->VoiceCount();
    zone.OnTriggerEnter(*body);  // the same life: no second cheer
    EXPECT_EQ(backend->VoiceCount(), voices);

    f.run.checkpointActivated.Invoke();
    EXPECT_FALSE(zone.IsTriggered());
    zone.OnTriggerEnter(*body);
    EXPECT_TRUE(zone.IsTriggered());
    EXPECT_EQ(backend->VoiceCount(), voices + 1);  // the cheer on the rider's source
}

}  // namespace
