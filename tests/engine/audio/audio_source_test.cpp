/*
 * Tests audio playback at two levels. With NullAudioFixture the backend makes no sound, and the
 * tests advance frames and inspect play position, voice count and the gain and pitch sent to each
 * voice. With LoopbackFixture OpenAL really mixes into a buffer, and loudness, panning and
 * frequency are measured from the samples. In both, changes to a source, mixer or listener reach
 * the backend through Engine::Frame, so a frame must run between a change and its measurement.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so the play positions below add up without rounding
// drift.
constexpr float kDt = 0.125f;

std::shared_ptr<AudioClip> Silence(float seconds) {
    // At 8000 frames per second, mono, 0.2 seconds gives about 1600 frames; the cast drops any
    // fraction.
    return AudioClip::Create("clip", static_cast<int>(seconds * 8000.0f), 1, 8000);
}

struct NullAudioFixture : ::testing::Test {
    Engine engine;
    NullAudioBackend* backend = nullptr;
    void SetUp() override {
        auto owned = std::make_unique<NullAudioBackend>();
        // The pointer is taken before ownership moves to the subsystem. It stays usable as long as
        // the engine keeps that subsystem.
        backend = owned.get();
        engine.AddSubsystem(std::make_unique<AudioSubsystem>(std::move(owned)));
    }
    AudioSource& Source(std::shared_ptr<AudioClip> clip) {
        auto& s = CreateObject("Speaker").AddComponent<AudioSource>();
        // Without this, playback could begin on its own and the tests would not control the
        // starting frame.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        return s;
    }
};

TEST_F(NullAudioFixture, PlayPositionFollowsFrameTimeAndPitch) {
    AudioSource& s = Source(Silence(1.0f));
    s.pitch = 2.0f;
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    engine.Frame(kDt);
    // Position advances by frame time times pitch: 0.125 * 2 = 0.25 seconds.
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    s.Pause();
    engine.Frame(kDt);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    s.UnPause();
    engine.Frame(kDt);
    engine.Frame(kDt);
    // The frame spent paused adds nothing: 0.25 plus two steps of 0.25 is 0.75.
    EXPECT_FLOAT_EQ(s.time(), 0.75f);
    engine.Frame(kDt);  // past the end
    EXPECT_FALSE(s.isPlaying());
    // The fourth counted step reaches the clip's full second. Without loop the source stops and
    // its position returns to 0.
    EXPECT_EQ(s.time(), 0.0f);

    s.loop = true;
    s.SetTime(0.5f);  // while stopped: where the next Play starts
    s.Play();
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    for (int i = 0; i < 3; ++i)
        engine.Frame(kDt);
    EXPECT_TRUE(s.isPlaying());
    // Three steps from 0.5 give 1.25, and subtracting the one-second clip leaves 0.25.
    EXPECT_FLOAT_EQ(s.time(), 0.25f);  // wrapped
    s.SetTime(0.375f);                 // while playing: seeks, and a Play now restarts there
    EXPECT_FLOAT_EQ(s.time(), 0.375f);
    engine.Frame(kDt);
    // The frame had moved the position to 0.625, yet this Play goes back to the sought 0.375. It
    // also uses the seek up, which is why the following Play starts at 0.
    s.Play();
    EXPECT_FLOAT_EQ(s.time(), 0.375f);
    s.Play();  // a plain Play starts from the beginning
    EXPECT_EQ(s.time(), 0.0f);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    Time::SetTimeScale(0.0f);  // audio keeps its own clock
    s.Play();
    engine.Frame(kDt);
    // The pitch is still 2, so one frame moves 0.25 seconds although scaled game time stands
    // still.
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(NullAudioFixture, MixerParametersReachSourceGains) {
    auto mixer =
        AudioMixer::FromJsonText(R"({"groups": [ {"name": "Master"}, {"name": "Sfx", "parent": "Master"},
        {"name": "Engine", "parent": "Sfx"} ],
      "parameters": [ {"name": "mainVol", "group": "Master"}, {"name": "SoundFxMuteVolume", "group": "Sfx"},
                      {"name": "EnginePitch", "group": "Engine", "target": "pitch"} ]})");
    ASSERT_TRUE(mixer);
    AudioSource& s = Source(Silence(10.0f));
    s.volume = 0.5f;
    s.outputAudioMixerGroup = mixer->FindGroup("Engine");
    s.Play();

    // The steps build on one another, since a parameter keeps its value until it is set again.
    // -6.0206 dB halves the gain: the source's 0.5 becomes 0.25 through Sfx, then 0.125 through
    // Master.
    const struct {
        const char* parameter;
        float value;
        bool mute;
        float gain;
        float pitch;
    } steps[] = {
        {"SoundFxMuteVolume", 0.0f, false, 0.5f, 1.0f},      {"SoundFxMuteVolume", -80.0f, false, 0.0f, 1.0f},
        {"SoundFxMuteVolume", -6.0206f, false, 0.25f, 1.0f}, {"mainVol", -6.0206f, false, 0.125f, 1.0f},
        {"EnginePitch", 1.5f, false, 0.125f, 1.5f},          {"EnginePitch", 1.5f, true, 0.0f, 1.5f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.parameter) + " " + std::to_string(step.value));
        ASSERT_TRUE(mixer->SetFloat(step.parameter, step.value));
        s.mute = step.mute;
        engine.Frame(kDt);
        const auto* voice = backend->Find(s.voice());
        // The voice must still exist at zero gain: silence from a parameter or from mute does not
        // end playback.
        ASSERT_TRUE(voice);
        EXPECT_NEAR(voice->params.gain, step.gain, 1e-4f);
        EXPECT_NEAR(voice->params.pitch, step.pitch, 1e-6f);
    }
    AudioListener::SetVolume(0.5f);
    s.mute = false;
    engine.Frame(kDt);
    // The listener's volume is one more factor: 0.125 * 0.5 = 0.0625.
    EXPECT_NEAR(s.EffectiveGain(), 0.0625f, 1e-4f);
    // The listener volume is static, so it is restored for the tests that follow.
    AudioListener::SetVolume(1.0f);
}

TEST_F(NullAudioFixture, PositionalGainFollowsTheListenerDistance) {
    auto& listener = CreateObject("Ears").AddComponent<AudioListener>();
    // Placing the listener away from the origin makes a gain computed from the source's world
    // position alone come out wrong.
    listener.transform().SetPosition({0, 0, 100});
    AudioSource& s = Source(Silence(10.0f));
    s.spatialBlend = 1.0f;
    s.minDistance = 2.0f;
    s.maxDistance = 50.0f;
    s.dopplerLevel = 0.0f;
    s.Play();
    // Logarithmic gain is minDistance / distance, with the distance held between the two limits: 2
    // / 8 = 0.25, and 80 counts as 50, giving 2 / 50 = 0.04. Linear gain falls from minDistance to
    // maxDistance: (50 - 26) / (50 - 2) = 0.5. The blend mixes that with full gain: at 0.5, a
    // curve value of 0 still leaves 0.5.
    const struct {
        AudioRolloffMode mode;
        float blend, distance, gain;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 1.0f, 1.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 1.0f, 8.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 1.0f, 80.0f, 0.04f},
        {AudioRolloffMode::Linear, 1.0f, 26.0f, 0.5f},
        {AudioRolloffMode::Linear, 1.0f, 60.0f, 0.0f},
        {AudioRolloffMode::Linear, 0.5f, 60.0f, 0.5f},
        {AudioRolloffMode::Linear, 0.0f, 60.0f, 1.0f},
    };
    for (const auto& c : cases) {
        s.rolloffMode = c.mode;
        s.spatialBlend = c.blend;
        s.transform().SetPosition({0, 0, 100.0f - c.distance});
        engine.Frame(kDt);
        EXPECT_NEAR(s.EffectiveGain(), c.gain, 1e-5f) << "distance " << c.distance;
        // A source with any blend above 0 is sent as positional; a fully 2D one is not.
        EXPECT_EQ(backend->Find(s.voice())->params.positional, c.blend > 0.0f);
    }
    EXPECT_EQ(backend->listenerPosition(), Vector3(0, 0, 100));
}

TEST_F(NullAudioFixture, OneShotsAndEnableRules) {
    AudioSource& s = Source(Silence(1.0f));
    s.PlayOneShot(Silence(0.2f), 0.5f);
    s.PlayOneShot(Silence(0.6f));
    EXPECT_FALSE(s.isPlaying());  // only the main clip counts
    EXPECT_EQ(backend->VoiceCount(), 2);
    engine.Frame(kDt);
    engine.Frame(kDt);  // the short one has finished
    // After three frames 0.375 seconds have passed, so the 0.2-second clip's voice is gone while
    // the 0.6-second one still plays.
    engine.Frame(kDt);
    EXPECT_EQ(backend->VoiceCount(), 1);
    // Stop ends one-shots as well as the main clip, although isPlaying ignores them.
    s.Stop();
    EXPECT_EQ(backend->VoiceCount(), 0);

    LogCapture log;
    s.SetEnabled(false);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));

    s.playOnAwake = true;
    s.SetEnabled(true);
    // Enabling the source with playOnAwake set starts the main clip without a call to Play.
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().SetActive(false);  // deactivation stops it and frees its voices
    EXPECT_EQ(backend->VoiceCount(), 0);
}

TEST(AudioDevice, DefaultBackendFallsBackToSilence) {
    LogCapture log;
    auto backend = CreateAudioBackend();
    ASSERT_TRUE(backend);
    // Whether the machine has an output device is unknown, so both outcomes pass: the silent
    // backend with exactly one notice, or a real one with nothing logged.
    if (backend->Name() == "null")
        EXPECT_EQ(log.Count("no output device"), 1u);
    else
        EXPECT_EQ(log.Lines().size(), 0u);
}

// Loopback device: mix for real and measure what comes out.
struct LoopbackFixture : ::testing::Test {
    static constexpr int kRate = 44100;
    std::unique_ptr<Engine> engine;
    // These three are borrowed: the subsystem inside the engine owns the device, and the scene
    // objects own the components. They stay null when SetUp skips.
    OpenAlBackend* device = nullptr;
    AudioSource* source = nullptr;
    AudioListener* listener = nullptr;

    void SetUp() override {
        auto loop = OpenAlBackend::OpenLoopback(kRate);
        // Skipping in SetUp also keeps the test body from running, so the null pointers are not
        // used.
        if (!loop) GTEST_SKIP() << "no ALC_SOFT_loopback";
        engine = std::make_unique<Engine>();
        device = loop.get();
        engine->AddSubsystem(std::make_unique<AudioSubsystem>(std::move(loop)));
        auto tone = AudioClip::Create("tone", kRate, 1, kRate);
        std::vector<float> samples(kRate);
        // At 44100 samples per second a 441 Hz tone takes 100 samples per cycle. The one-second
        // clip therefore holds 441 whole cycles and loops without a click that would disturb the
        // measurements.
        for (int i = 0; i < kRate; ++i)
            samples[static_cast<size_t>(i)] = 0.5f * std::sin(6.2831853f * 441.0f * i / kRate);
        tone->SetData(samples, 0);
        listener = &CreateObject("Ears").AddComponent<AudioListener>();
        source = &CreateObject("Speaker").AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = tone;
        source->loop = true;
        source->spatialBlend = 1.0f;
        // The tests move the source in jumps; with Doppler off, such a jump cannot shift the
        // pitch.
        source->dopplerLevel = 0.0f;
    }
    // RMS of each channel after the gain ramp has settled.
    std::pair<float, float> Measure() {
        // The frame passes the current positions and gains to the device; rendering without it
        // would measure the previous state.
        engine->Frame(1.0f / 60.0f);
        // Samples are interleaved left and right, so this is 4410 stereo frames, a tenth of a
        // second or about 44 cycles of the tone.
        std::vector<float> buffer(2 * 4410);
        device->RenderSamples(buffer);  // let the gain ramp settle
        device->RenderSamples(buffer);
        double l = 0, r = 0;
        for (size_t i = 0; i < buffer.size(); i += 2) {
            l += buffer[i] * buffer[i];
            r += buffer[i + 1] * buffer[i + 1];
        }
        const double n = static_cast<double>(buffer.size() / 2);
        return {static_cast<float>(std::sqrt(l / n)), static_cast<float>(std::sqrt(r / n))};
    }
};

TEST_F(LoopbackFixture, MeasuredRolloffMatchesTheCurves) {
    source->minDistance = 1.0f;
    source->maxDistance = 21.0f;
    source->transform().SetPosition({0, 0, 1});
    source->Play();
    // At minDistance the gain is full, so this is the reference. Dividing by it later cancels the
    // tone's own level and the panning factor, leaving just the roll-off.
    const auto [refL, refR] = Measure();
    // Stops the test if nothing was mixed, since the ratios below divide by this value.
    ASSERT_GT(refL, 0.01f);
    EXPECT_NEAR(refL, refR, refL * 0.01f);  // straight ahead: centred

    // Expected values follow the curves: 1 / 4 = 0.25 for logarithmic, and (21 - 11) / (21 - 1) =
    // 0.5 for linear, which is silent past 21.
    const struct {
        AudioRolloffMode mode;
        float distance, expected;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 4.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 100.0f, 1.0f / 21.0f},  // no fall-off past maxDistance
        {AudioRolloffMode::Linear, 11.0f, 0.5f},
        {AudioRolloffMode::Linear, 30.0f, 0.0f},
    };
    for (const auto& c : cases) {
        source->rolloffMode = c.mode;
        source->transform().SetPosition({0, 0, c.distance});
        const auto [l, r] = Measure();
        EXPECT_NEAR(l / refL, c.expected, 0.005f) << "distance " << c.distance;
        EXPECT_NEAR(r / refR, c.expected, 0.005f) << "distance " << c.distance;
    }
}

// Frequency of what the device mixes, from the rising zero crossings of the left channel over 0.5 s.
float MeasuredFrequency(OpenAlBackend& device, int rate) {
    // Half a second is rate / 2 frames of two floats each, so the buffer holds as many floats as
    // the rate.
    std::vector<float> buffer(2 * static_cast<size_t>(rate) / 2);
    device.RenderSamples(buffer);  // past the old pitch
    device.RenderSamples(buffer);
    int crossings = 0;
    // The index steps over left samples and starts at the second one, because a crossing needs its
    // predecessor. A step from negative to zero or above happens once per cycle of the tone.
    for (size_t i = 2; i < buffer.size(); i += 2)
        crossings += buffer[i - 2] < 0.0f && buffer[i] >= 0.0f;
    // Doubling the half-second count gives Hz in steps of 2. The 1 % tolerance is 2.2 Hz at the
    // lowest expected tone, 220.5 Hz, so a miscount by one still passes.
    return static_cast<float>(crossings) * 2.0f;
}

TEST_F(LoopbackFixture, SourceAndGroupPitchesShiftTheMixedFrequency) {
    auto mixer =
        AudioMixer::FromJsonText(R"({"groups": [ {"name": "Sfx"}, {"name": "Engine", "parent": "Sfx"} ],
      "parameters": [ {"name": "EnginePitch", "group": "Engine", "target": "pitch"} ]})");
    ASSERT_TRUE(mixer);
    source->spatialBlend = 0.0f;
    source->outputAudioMixerGroup = mixer->FindGroup("Engine");
    source->Play();
    // Source and group pitch multiply: in the last case 1.25 * 1.6 = 2, which puts the tone at 882
    // Hz.
    const struct {
        float sourcePitch, groupPitch;
    } cases[] = {{1.0f, 1.0f}, {1.5f, 1.0f}, {1.0f, 0.5f}, {1.25f, 1.6f}};
    for (const auto& c : cases) {
        source->pitch = c.sourcePitch;
        mixer->SetFloat("EnginePitch", c.groupPitch);
        // MeasuredFrequency just renders, so the new pitches have to be sent to the device here.
        engine->Frame(1.0f / 60.0f);
        const float expected = 441.0f * c.sourcePitch * c.groupPitch;
        EXPECT_NEAR(MeasuredFrequency(*device, kRate), expected, expected * 0.01f)
            << "source " << c.sourcePitch << " group " << c.groupPitch;
    }
}

TEST_F(LoopbackFixture, PanningFollowsTheListenerFrame) {
    source->transform().SetPosition({3, 0, 0});  // to the right of a listener facing +z
    source->Play();
    // Bound by value and not const, so that std::tie can assign later measurements to the same
    // names.
    auto [l, r] = Measure();
    EXPECT_GT(r, l * 2.0f);
    listener->transform().SetRotation(Quaternion::Euler(0, 180, 0));  // now facing -z: the source is left
    std::tie(l, r) = Measure();
    EXPECT_GT(l, r * 2.0f);
    source->spatialBlend = 0.0f;  // 2D: centred whatever the placement
    std::tie(l, r) = Measure();
    // Equal loudness within 1 % on both sides, although the source still sits 3 units off to the
    // side.
    EXPECT_NEAR(l, r, l * 0.01f);
}

}  // namespace
}  // namespace engine
