#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "bike/sound/sound_controller.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/scene/engine.h"
#include "tests/core/temp_folder.h"

namespace engine {
class AudioClip;
class AudioMixer;
}  // namespace engine

namespace sound_testing {

// A silent clip of the given length (8 kHz mono).
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 0.5f);

// A headless engine with the null audio device, preferences in a fresh folder, and the game's mixer.
class SoundFixture : public ::testing::Test {
protected:
    SoundFixture();
    ~SoundFixture() override;

    // A controller wired to the game's mixer groups, made the way a scene makes it.
    SoundController& MakeController();
    void Frames(int n, float dt = 1.0f / 60.0f);
    float Parameter(const char* name) const;
    // The value as the preference file on disk holds it.
    int StoredInt(std::string_view key) const;

    TempFolder folder;
    std::filesystem::path previousPreferences;
    std::unique_ptr<engine::Engine> engine;
    engine::NullAudioBackend* backend = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer;
};

}  // namespace sound_testing
