/*
 * Sets up the surroundings of a sound test and takes them down again. The constructor points the
 * preferences at a file in a temporary folder before it builds the engine, then adds audio on a
 * null backend and loads the mixer from the content folder. Controllers take their groups from
 * that one mixer, so what they change in it can be read back by parameter name.
 */
#include "tests/bike/sound/sound_fixture.h"

#include "engine/app/preference_store.h"
#include "engine/app/preferences.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/scene/object.h"

namespace sound_testing {

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, static_cast<int>(seconds * 8000.0f), 1, 8000);
}

SoundFixture::SoundFixture() : previousPreferences(engine::Preferences::File()) {
    engine::Preferences::UseFile(std::filesystem::path(folder.Path()) / "prefs.json");
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    engine = std::make_unique<engine::Engine>(config);
    auto owned = std::make_unique<engine::NullAudioBackend>();
    // Taken before the move below empties owned; from then on the fixture only observes the
    // backend, which goes away with its owner.
    backend = owned.get();
    engine->AddSubsystem(std::make_unique<engine::AudioSubsystem>(std::move(owned)));
    std::string error;
    mixer = engine::AudioMixer::Load(std::string(TB_CONTENT_DIR) + "/audio/mixer.json", &error);
    EXPECT_TRUE(mixer) << error;
}

SoundFixture::~SoundFixture() {
    // The engine goes while the temporary file is still in use, so nothing it stores on the way
    // out lands in the previous preferences.
    engine.reset();
    engine::Preferences::UseFile(previousPreferences);
}

SoundController& SoundFixture::MakeController() {
    engine::SceneObject& object = engine::CreateObject("SoundController");
    // Kept inactive until all four groups are assigned, so the controller does not go live without
    // them.
    object.SetActive(false);
    auto& sound = object.AddComponent<SoundController>();
    sound.SfxMixer = mixer->FindGroup("Sfx");
    sound.MusicMixer = mixer->FindGroup("Music");
    sound.MasterMixer = mixer->FindGroup("Master");
    sound.EngineSoundMixer = mixer->FindGroup("Engine");
    object.SetActive(true);
    return sound;
}

void SoundFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        engine->Frame(dt);
}

float SoundFixture::Parameter(const char* name) const {
    float value = 12345.0f;
    mixer->GetFloat(name, value);
    return value;
}

int SoundFixture::StoredInt(std::string_view key) const {
    // A second store reads the file afresh, so a value held only in memory does not show; a
    // missing key gives -1.
    engine::PreferenceStore onDisk(std::filesystem::path(folder.Path()) / "prefs.json");
    return onDisk.GetInt(key, -1);
}

}  // namespace sound_testing
