#include "bike/sound/bike_sound_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bike/sound/sound_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;

constexpr float kDt = 0.02f;

// The bike fixture with a sound device and the game's sound controller and mixer.
class BikeSoundTest : public ::testing::Test {
protected:
    explicit BikeSoundTest(std::unique_ptr<engine::AudioBackend> device = nullptr) {
        if (!device) {
            auto null = std::make_unique<engine::NullAudioBackend>();
            backend = null.get();
            device = std::move(null);
        }
        f.engine->AddSubsystem(std::make_unique<engine::AudioSubsystem>(std::move(device)));
        std::string error;
        mixer = engine::AudioMixer::Load(std::string(TB_CONTENT_DIR) + "/audio/mixer.json", &error);
        engine::SceneObject& object = engine::CreateObject("SoundController");
        object.SetActive(false);
        sound = &object.AddComponent<SoundController>();
        sound->SfxMixer = mixer->FindGroup("Sfx");
        sound->MusicMixer = mixer->FindGroup("Music");
        sound->MasterMixer = mixer->FindGroup("Master");
        sound->EngineSoundMixer = mixer->FindGroup("Engine");
        sound->CrashSounds = {Clip("crash", 1.0f)};
        object.SetActive(true);
    }
    static std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds) {
        return engine::AudioClip::Create(name, static_cast<int>(seconds * 8000.0f), 1, 8000);
    }
    BikeSoundController& SpawnBike(engine::Vector3 position = {0, 0.02f, 0}) {
        f.Spawn(position);
        BikeSoundController* engineSound = f.bike->gameObject().GetComponent<BikeSoundController>();
        EXPECT_NE(engineSound, nullptr);
        f.Frames(1);  // its first frame makes the sources
        return *engineSound;
    }
    float Seconds(float s) {
        const int n = static_cast<int>(std::lround(s / kDt));
        f.Frames(n, kDt);
        return n * kDt;
    }

    BikeFixture f;
    engine::NullAudioBackend* backend = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer;
    SoundController* sound = nullptr;
};

using State = BikeSoundController::State;

TEST_F(BikeSoundTest, GasCrossFadesToTheGasLoopAndReleaseFadesBackToIdle) {
    BikeSoundController& s = SpawnBike();
    EXPECT_EQ(s.CurrentState(), State::Idle);
    EXPECT_EQ(s.CurrentSource(), s.IdleSource());
    EXPECT_TRUE(s.IdleSource()->isPlaying());
    EXPECT_FLOAT_EQ(s.IdleSource()->volume, 1.0f);
    for (engine::AudioSource* engineSource : {s.IdleSource(), s.GasSource(), s.LimiterSource()}) {
        EXPECT_EQ(engineSource->outputAudioMixerGroup, sound->EngineSoundMixer);
        EXPECT_TRUE(engineSource->loop);
        EXPECT_FLOAT_EQ(engineSource->spatialBlend, 1.0f);
    }
    EXPECT_EQ(s.RiderSource()->outputAudioMixerGroup, sound->SfxMixer);

    f.HoldGas();
    f.Frames(1);
    EXPECT_EQ(s.CurrentState(), State::Acceleration);
    EXPECT_EQ(s.GasSource()->clip, s.GasClips[0]);
    EXPECT_TRUE(s.GasSource()->isPlaying());
    Seconds(0.12f);
    EXPECT_GT(s.GasSource()->volume, 0.3f);  // half-way through the 0.25 s fade
    EXPECT_LT(s.GasSource()->volume, 0.7f);
    EXPECT_NEAR(s.IdleSource()->volume, 1.0f - s.GasSource()->volume, 1e-5f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(s.GasSource()->volume, 1.0f);
    EXPECT_FALSE(s.IdleSource()->isPlaying());  // faded out and stopped

    f.run.controls.gas = false;  // after the gas, a slow 0.8 s fade
    f.Frames(1);
    EXPECT_EQ(s.CurrentState(), State::Idle);
    Seconds(0.4f);
    EXPECT_NEAR(s.IdleSource()->volume, 0.5f, 0.05f);
    Seconds(0.44f);
    EXPECT_FLOAT_EQ(s.IdleSource()->volume, 1.0f);
    EXPECT_FALSE(s.GasSource()->isPlaying());
}

// Frames from a spawn at the height until the rear wheel touches down.
int FramesToTouchDown(BikeFixture& f, float height) {
    f.Spawn({0, height, 0});
    f.run.started = true;
    int frames = 0;
    do {
        f.Frames(1, kDt);
    } while (!f.bike->IsRearOnGround() && ++frames < 500);
    engine::DestroyImmediate(f.bike->gameObject());
    return frames;
}

TEST_F(BikeSoundTest, GasInTheAirRevsTheLimiterAndALandingSupersedesTheOldFade) {
    const int toGround = FramesToTouchDown(f, 8.0f);
    ASSERT_GT(toGround, 30);
    BikeSoundController& s = SpawnBike({0, 8.0f, 0});  // one frame
    int fallen = 1;
    auto fall = [&](int frames) {
        f.Frames(frames, kDt);
        fallen += frames;
    };
    f.HoldGas();
    fall(1);
    EXPECT_EQ(s.CurrentState(), State::Revving);
    EXPECT_EQ(s.CurrentSource(), s.LimiterSource());
    EXPECT_TRUE(s.StartLimiterSource()->isPlaying());
    fall(15);
    f.run.controls.gas = false;  // released after the limiter: a quick 0.1 s fade to idle
    fall(1);
    EXPECT_EQ(s.CurrentState(), State::Idle);
    fall(6);
    EXPECT_FLOAT_EQ(s.IdleSource()->volume, 1.0f);
    EXPECT_FALSE(s.LimiterSource()->isPlaying());

    // Gas again just before the touchdown: the limiter fades in over idle, and the landing's change to
    // the gas loop comes while idle is still fading out. Idle is superseded: stopped, not left looping muted.
    fall(toGround - 4 - fallen);
    f.run.controls.gas = true;
    fall(1);
    ASSERT_EQ(s.CurrentState(), State::Revving);
    ASSERT_TRUE(s.IdleSource()->isPlaying());
    for (int i = 0; i < 10 && s.CurrentState() != State::Acceleration; ++i)
        fall(1);
    ASSERT_EQ(s.CurrentState(), State::Acceleration);
    EXPECT_LT(fallen, toGround + 8);  // still within the 0.25 s fade
    EXPECT_FALSE(s.IdleSource()->isPlaying());
    EXPECT_EQ(s.IdleSource()->volume, 0.0f);
    EXPECT_TRUE(s.LimiterSource()->isPlaying());  // fading out under the gas loop
}

TEST_F(BikeSoundTest, AFadeThatReversesCarriesOnFromWhereTheVolumesStand) {
    BikeSoundController& s = SpawnBike();
    f.HoldGas();
    f.Frames(1);
    Seconds(0.1f);
    const float gas = s.GasSource()->volume;
    ASSERT_GT(gas, 0.2f);
    ASSERT_LT(gas, 0.8f);
    f.run.controls.gas = false;  // back to idle before the fade is done
    f.Frames(1);
    EXPECT_EQ(s.CurrentState(), State::Idle);
    // The idle fade starts where the gas fade had got to, not from silence.
    EXPECT_NEAR(s.IdleSource()->volume, 1.0f - gas, 0.05f);
    EXPECT_NEAR(s.GasSource()->volume, gas, 0.05f);
    EXPECT_TRUE(s.GasSource()->isPlaying());
}

TEST_F(BikeSoundTest, PitchRisesWithSpeedAndFallsOnRelease) {
    BikeSoundController& s = SpawnBike();
    const auto shared = engine::Random::GetState();
    f.HoldGas();
    float last = 1.0f;
    for (int second = 0; second < 4; ++second) {
        Seconds(1.0f);
        SCOPED_TRACE(second);
        EXPECT_GT(s.EnginePitch(), last);
        last = s.EnginePitch();
        float groupPitch = 0.0f;
        ASSERT_TRUE(mixer->GetFloat("EnginePitch", groupPitch));
        EXPECT_FLOAT_EQ(groupPitch, s.EnginePitch());
        EXPECT_FLOAT_EQ(s.GasSource()->EffectivePitch(), s.EnginePitch());
    }
    const float topSpeed = f.bike->GetMaxSpeedValue() / 3.6f;
    EXPECT_NEAR(s.EnginePitch(), 1.0f + s.SpeedPitchRange * f.bike->GetPlayerCurrentSpeed() / topSpeed,
                0.05f);
    f.run.controls.gas = false;
    Seconds(0.2f);
    EXPECT_LT(s.EnginePitch(), last);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(s.EnginePitch(), 1.0f);  // coasting on: the revs are down
    EXPECT_GT(f.bike->GetPlayerCurrentSpeed(), 5.0f);
    EXPECT_EQ(engine::Random::GetState(), shared);  // sound draws on its own stream
}

TEST_F(BikeSoundTest, ACrashCriesOutAndSoundsAndTheEngineSettlesOnIdle) {
    BikeSoundController& s = SpawnBike();
    s.OuchClips = {Clip("ouch", 0.5f)};
    f.HoldGas();
    Seconds(0.5f);
    ASSERT_EQ(s.CurrentState(), State::Acceleration);
    const int voicesBefore = backend->VoiceCount();
    f.bike->SetBikeExploded();
    EXPECT_EQ(s.CurrentSource(), s.IdleSource());
    EXPECT_EQ(backend->VoiceCount(), voicesBefore + 2);  // the cry on the bike, the crash on the ring
    EXPECT_EQ(sound->NextSfxSourceIndex(), 1);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(s.IdleSource()->volume, 1.0f);
    EXPECT_FALSE(s.GasSource()->isPlaying());
    f.run.controls.gas = true;  // controls no longer reach a dead rider's engine
    Seconds(0.2f);
    EXPECT_EQ(s.CurrentSource(), s.IdleSource());
    EXPECT_FLOAT_EQ(s.EnginePitch(), 1.0f);
}

// The real mixer: the engine source's frequency at the device follows the bike's speed.
class BikeSoundLoopbackTest : public BikeSoundTest {
protected:
    static constexpr int kRate = 44100;
    BikeSoundLoopbackTest() : BikeSoundTest(OpenLoopbackOrNull()) {}
    static std::unique_ptr<engine::AudioBackend> OpenLoopbackOrNull() {
        auto device = engine::OpenAlBackend::OpenLoopback(kRate);
        loopback = device.get();
        return device;
    }
    static inline engine::OpenAlBackend* loopback = nullptr;

    // A pure 441 Hz loop, so that the mixed frequency reads the pitch directly.
    static std::shared_ptr<engine::AudioClip> Tone() {
        auto tone = engine::AudioClip::Create("tone", kRate, 1, kRate);
        std::vector<float> samples(kRate);
        for (int i = 0; i < kRate; ++i)
            samples[static_cast<size_t>(i)] = 0.5f * std::sin(6.2831853f * 441.0f * i / kRate);
        tone->SetData(samples, 0);
        return tone;
    }
    // Rising zero crossings of the left channel over 0.2 s, once the mixer has taken the new pitch.
    float MeasuredFrequency() {
        std::vector<float> buffer(2 * kRate / 5);
        loopback->RenderSamples(buffer);
        loopback->RenderSamples(buffer);
        int crossings = 0;
        for (size_t i = 2; i < buffer.size(); i += 2)
            crossings += buffer[i - 2] < 0.0f && buffer[i] >= 0.0f;
        return static_cast<float>(crossings) * 5.0f;
    }
};

TEST_F(BikeSoundLoopbackTest, TheEngineToneRisesWithSpeed) {
    if (loopback == nullptr) GTEST_SKIP() << "no ALC_SOFT_loopback";
    f.Spawn({0, 0.02f, 0});
    BikeSoundController& s = *f.bike->gameObject().GetComponent<BikeSoundController>();
    s.IdleClip = s.ReleaseGasClip = s.LimiterClip = Tone();
    s.GasClips = {s.IdleClip};
    engine::CreateObject("Ears").AddComponent<engine::AudioListener>();
    f.Frames(1);
    f.HoldGas();
    std::vector<std::pair<float, float>> samples;  // (bike speed, measured Hz)
    for (int i = 0; i < 4; ++i) {
        Seconds(1.0f);
        samples.emplace_back(f.bike->GetPlayerCurrentSpeed(), MeasuredFrequency());
        EXPECT_NEAR(samples.back().second, 441.0f * s.EnginePitch(), 441.0f * 0.02f) << "second " << i;
    }
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].first, samples[i - 1].first);
        EXPECT_GT(samples[i].second, samples[i - 1].second);
    }
    f.run.controls.gas = false;
    Seconds(1.5f);
    EXPECT_NEAR(MeasuredFrequency(), 441.0f, 441.0f * 0.02f);
}

}  // namespace
