#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

TEST(AudioAssets, MixerGroupsLoadByPathAndShareTheirMixer) {
    Engine engine(EngineConfig{TB_SOURCE_DIR "/tests/engine/audio/data"});
    engine.AddSubsystem(std::make_unique<AudioSubsystem>());
    std::string error;
    auto sfx = AssetLoaders::Load<AudioMixerGroup>("mixer.json#Sfx", error);
    auto music = AssetLoaders::Load<AudioMixerGroup>("mixer.json#Music", error);
    ASSERT_TRUE(sfx && music) << error;
    EXPECT_EQ(sfx->audioMixer(), music->audioMixer());
    EXPECT_EQ(sfx->parent()->name(), "Master");
    ASSERT_TRUE(sfx->audioMixer()->SetFloat("mainVol", -20.0f));
    EXPECT_NEAR(music->EffectiveGain(), 0.1f, 1e-6f);

    EXPECT_FALSE(AssetLoaders::Load<AudioMixerGroup>("mixer.json#Nope", error));
    EXPECT_EQ(error, "no mixer group 'Nope'");
    EXPECT_FALSE(AssetLoaders::Load<AudioMixerGroup>("mixer.json", error));
}

}  // namespace
}  // namespace engine
