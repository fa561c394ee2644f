/*
 * Checks the mixer's group tree, the named parameters that drive it and the errors for bad
 * definitions. A group's effective gain combines its own volume in decibels with those of its
 * parents, so setting a parameter on one group changes the groups below it. The same rules are
 * tested on a mixer loaded from JSON and on one built through calls.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The defaults matter here: Master and Sfx give no volume and count as 0 dB, and mainVol names no
// target and drives the volume.
constexpr const char* kMixer = R"({
  "name": "Main",
  "groups": [ { "name": "Master" },
              { "name": "Music", "parent": "Master", "volume": -6 },
              { "name": "Sfx", "parent": "Master" },
              { "name": "Engine", "parent": "Sfx", "pitch": 1.5 } ],
  "parameters": [ { "name": "mainVol", "group": "Master" },
                  { "name": "MusicMuteVolume", "group": "Music", "target": "volume" },
                  { "name": "EnginePitch", "group": "Engine", "target": "pitch" } ] })";

TEST(AudioMixer, ParametersDriveGroupGainsDownTheTree) {
    std::string error;
    auto mixer = AudioMixer::FromJsonText(kMixer, &error);
    ASSERT_TRUE(mixer) << error;
    auto music = mixer->FindGroup("Music");
    auto engine = mixer->FindGroup("Engine");
    ASSERT_TRUE(music && engine);
    EXPECT_EQ(music->audioMixer(), mixer);
    // -6 dB as a linear factor is 10^(-6/20) = 0.501187; Master adds nothing yet.
    EXPECT_NEAR(music->EffectiveGain(), 0.501187f, 1e-5f);

    EXPECT_TRUE(mixer->SetFloat("mainVol", -20.0f));
    // Decibels add down the tree: -20 and -6 make -26 dB, a factor of 0.0501187. Engine, whose own
    // branch is at 0 dB, gets just the 0.1 from Master.
    EXPECT_NEAR(music->EffectiveGain(), 0.0501187f, 1e-6f);
    EXPECT_NEAR(engine->EffectiveGain(), 0.1f, 1e-6f);
    EXPECT_TRUE(mixer->SetFloat("MusicMuteVolume", kSilenceDb));
    EXPECT_EQ(music->EffectiveGain(), 0.0f);  // -80 dB is off, not 1e-4

    EXPECT_FLOAT_EQ(engine->EffectivePitch(), 1.5f);
    EXPECT_TRUE(mixer->SetFloat("EnginePitch", 0.5f));
    // The parameter replaces the pitch from the file; multiplying would have given 0.75.
    EXPECT_FLOAT_EQ(engine->EffectivePitch(), 0.5f);

    float value = 0;
    EXPECT_TRUE(mixer->GetFloat("MusicMuteVolume", value));
    EXPECT_EQ(value, kSilenceDb);
    // Clearing removes the override, so the next read gives the -6 from the definition again.
    EXPECT_TRUE(mixer->ClearFloat("MusicMuteVolume"));
    EXPECT_TRUE(mixer->GetFloat("MusicMuteVolume", value));
    EXPECT_EQ(value, -6.0f);
    EXPECT_FALSE(mixer->SetFloat("nope", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("nope", value));
}

TEST(AudioMixer, BuiltInCode) {
    auto mixer = AudioMixer::Create("code");
    auto root = mixer->AddGroup("Master");
    auto sfx = mixer->AddGroup("Sfx", root);
    // Group names are unique within a mixer, so the second Sfx yields null even though it asks for
    // a different parent.
    EXPECT_FALSE(mixer->AddGroup("Sfx"));
    EXPECT_TRUE(mixer->ExposeParameter("SoundFxMuteVolume", sfx, AudioMixer::Target::Volume));
    // A parameter name can be exposed once, even if the second attempt names another group.
    EXPECT_FALSE(mixer->ExposeParameter("SoundFxMuteVolume", root, AudioMixer::Target::Volume));
    auto other = AudioMixer::Create("other");
    // A group belongs to the mixer that made it; another mixer may neither expose it nor hang a
    // child under it.
    EXPECT_FALSE(other->ExposeParameter("x", sfx, AudioMixer::Target::Volume));
    EXPECT_FALSE(other->AddGroup("child", sfx));
    // The field is written directly, without a parameter. +20 dB is a factor of 10, so gains above
    // 1 are passed down unclamped.
    root->volumeDb = 20.0f;
    EXPECT_NEAR(sfx->EffectiveGain(), 10.0f, 1e-4f);
}

TEST(AudioMixer, RejectsMalformedJson) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[1]", "mixer: not a JSON object"},
        {"{", "mixer: not a JSON object"},
        {R"({"groups": [ {"name": "A", "parent": "B"} ]})", "mixer: group 'A': unknown parent 'B'"},
        {R"({"groups": [ {"name": "A"}, {"name": "A"} ]})", "mixer: duplicate group 'A'"},
        {R"({"groups": [ {"name": "A", "volume": "loud"} ]})", "mixer: group 'A': volume must be a number"},
        {R"({"groups": [ {"name": "A", "pitch": -1} ]})", "mixer: group 'A': pitch must be a number >= 0"},
        {R"({"groups": [ {"name": "A"} ], "parameters": [ {"name": "p", "group": "Z"} ]})",
         "mixer: parameter 'p': unknown group"},
        {R"({"groups": [ {"name": "A"} ], "parameters": [ {"name": "p", "group": "A", "target": "pan"} ]})",
         "mixer: parameter 'p': target must be volume or pitch"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps a message left by the previous one from satisfying
        // the comparison.
        std::string error;
        EXPECT_FALSE(AudioMixer::FromJsonText(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace engine
