/*
 * Loads audio assets by path, first through AssetLoaders and then through the reflected fields of
 * an AudioSource, as content files would set them. Paths are relative to the folder given in
 * EngineConfig, and the part after '#' picks one group out of a mixer file. The first test reads
 * the checked-in data folder; the second builds its own folder with a copied mixer and a tiny WAV
 * file, and deletes it at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

// A context that resolves no scene objects is enough here, because the fields being set take asset
// paths, a number or null.
struct NoObjects : ReadContext {
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

TEST(AudioAssets, MixerGroupsLoadByPathAndShareTheirMixer) {
    Engine engine(EngineConfig{TB_SOURCE_DIR "/tests/engine/audio/data"});
    engine.AddSubsystem(std::make_unique<AudioSubsystem>());
    std::string error;
    auto sfx = AssetLoaders::Load<AudioMixerGroup>("mixer.json#Sfx", error);
    auto music = AssetLoaders::Load<AudioMixerGroup>("mixer.json#Music", error);
    ASSERT_TRUE(sfx && music) << error;
    EXPECT_EQ(sfx->audioMixer(), music->audioMixer());
    EXPECT_EQ(sfx->parent()->name(), "Master");
    // The value is set through one group's mixer and read through the other's gain, so it holds
    // only if both share a mixer: -20 dB is 10^(-20/20) = 0.1.
    ASSERT_TRUE(sfx->audioMixer()->SetFloat("mainVol", -20.0f));
    EXPECT_NEAR(music->EffectiveGain(), 0.1f, 1e-6f);

    EXPECT_FALSE(AssetLoaders::Load<AudioMixerGroup>("mixer.json#Nope", error));
    EXPECT_NE(error.find("no mixer group 'Nope'"), std::string::npos) << error;
    // A mixer file holds several groups, so a path without a '#' part does not name one and is
    // refused.
    EXPECT_FALSE(AssetLoaders::Load<AudioMixerGroup>("mixer.json", error));
}

TEST(AudioAssets, ContentSetsASourcesClipAndGroupByPath) {
    // The process id keeps parallel runs of the tests out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("audio-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(TB_SOURCE_DIR "/tests/engine/audio/data/mixer.json", dir / "mixer.json",
                               std::filesystem::copy_options::overwrite_existing);
    {
        // 4 frames of 16-bit mono at 8 kHz.
        const unsigned char wav[] = {'R', 'I', 'F',  'F',  44, 0, 0, 0, 'W',  'A', 'V', 'E',  'f',
                                     'm', 't', ' ',  16,   0,  0, 0, 1, 0,    1,   0,   0x40, 0x1f,
                                     0,   0,   0x80, 0x3e, 0,  0, 2, 0, 16,   0,   'd', 'a',  't',
                                     'a', 8,   0,    0,    0,  0, 0, 0, 0x40, 0,   0,   0,    0xc0};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(dir / "beep.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav), sizeof wav);
    }
    {
        // The inner scope ends the engine and its source before the folder holding their assets is
        // removed.
        Engine engine(EngineConfig{dir.string()});
        auto& source = CreateObject("Speaker").AddComponent<AudioSource>();
        NoObjects ctx;
        const auto& registry = TypeRegistry::Instance();
        ASSERT_TRUE(registry.SetField(source, "clip", "beep.wav", ctx)) << ctx.error;
        ASSERT_TRUE(registry.SetField(source, "outputAudioMixerGroup", "mixer.json#Engine", ctx))
            << ctx.error;
        ASSERT_TRUE(registry.SetField(source, "rolloffMode", 1, ctx)) << ctx.error;
        ASSERT_TRUE(source.clip);
        EXPECT_EQ(source.clip->samples(), 4);
        // The second sample is stored as 0x00 0x40, which is 16384 in little-endian order, and
        // 16384 / 32768 = 0.5.
        EXPECT_EQ(source.clip->data()[1], 0.5f);
        EXPECT_EQ(source.outputAudioMixerGroup->name(), "Engine");
        // The enum field was given as a plain number, and 1 selects Linear.
        EXPECT_EQ(source.rolloffMode, AudioRolloffMode::Linear);
        EXPECT_FALSE(registry.SetField(source, "clip", "missing.wav", ctx));
        // Null is a valid value for an asset field and empties it, unlike the path above that
        // could not be loaded.
        EXPECT_TRUE(registry.SetField(source, "clip", nullptr, ctx));
        EXPECT_FALSE(source.clip);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
