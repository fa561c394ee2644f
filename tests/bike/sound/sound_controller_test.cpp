/*
 * Checks the game's sound controller through its public calls: effects handed out over a ring of
 * sources, menu and in-game music, stored mutes, the shared set-up of positional sources and the
 * rule that one controller exists at a time. Each test makes its controller through the fixture,
 * gives it clips where it needs them, and reads the result from the sources, the mixer parameters,
 * the stored preferences or the backend's voice count. Settings that must apply at start are
 * stored before the controller is made.
 */
#include "bike/sound/sound_controller.h"

#include <gtest/gtest.h>

#include "engine/app/preferences.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "tests/bike/sound/sound_fixture.h"

namespace {

using sound_testing::Clip;
using sound_testing::SoundFixture;

TEST_F(SoundFixture, EffectsTakeTheRingInTurnAndAMissingClipKeepsItsPlace) {
    SoundController& sound = MakeController();
    sound.AudioClips = {Clip("shatter"), Clip("explosion"), Clip("checkpoint"), Clip("gun"), Clip("impact")};
    engine::AudioSource* first = sound.SfxSource(0);
    // One effect for each source, with a pitch that tells them apart: source 0 gets 2.0 and source
    // 9 gets 2.9. After the tenth the index has wrapped round to 0.
    for (int i = 0; i < SoundController::NumberOfAudioSources; ++i)
        sound.PlayOneSfxClip(i % 5, 2.0f + 0.1f * i, 0.5f);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 0);
    EXPECT_FLOAT_EQ(first->pitch, 2.0f);
    EXPECT_FLOAT_EQ(sound.SfxSource(9)->pitch, 2.9f);
    sound.PlayCheckpointSound();  // the eleventh lands on the first source again
    EXPECT_FLOAT_EQ(first->pitch, 1.0f);
    EXPECT_FLOAT_EQ(first->volume, 1.0f);
    // Ten effects and the checkpoint make eleven voices on ten sources: reusing a source changes
    // its pitch and volume but doesn't end the effect already sounding on it.
    EXPECT_EQ(backend->VoiceCount(), 11);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 1);

    // Three ways to have no clip: a null pointer, an index past the list and an interface sound
    // without clips. Each one logs, starts no voice and leaves the ring index alone, so the next
    // real effect still gets source 1.
    engine::LogCapture log;
    sound.PlayOneSfxClip(nullptr, 1.0f, 1.0f);
    sound.PlayOneSfxClip(9, 1.0f, 1.0f);  // past the authored clips
    sound.PlayUiSound(UiSound::Button);   // no interface clips authored
    EXPECT_EQ(log.Count("Trying to play null clip"), 3u);
    EXPECT_EQ(backend->VoiceCount(), 11);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 1);
    sound.PlayImpactSound();
    EXPECT_EQ(backend->VoiceCount(), 12);
    EXPECT_EQ(sound.NextSfxSourceIndex(), 2);
}

TEST_F(SoundFixture, MenuAndInGameMusicFollowTheirRules) {
    SoundController& sound = MakeController();
    sound.MusicTracks = {Clip("menu", 8.0f), Clip("ride", 6.0f), Clip("ride2", 6.0f)};
    engine::AudioSource* music = sound.MusicSource();
    // The state of the shared random generator is kept here and compared at the end, because
    // picking a ride track must not disturb the sequence that other code draws from.
    const auto shared = engine::Random::GetState();

    sound.PlayMenuMusic();
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), 0);
    EXPECT_EQ(music->clip, sound.MusicTracks[0]);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);

    sound.PlayGameMusic();  // the first level load
    const int track = sound.CurrentlyPlayingTrack();
    // Track 0 is the menu's, so the draw is between the two others and the test accepts either.
    EXPECT_TRUE(track == 1 || track == 2);
    EXPECT_TRUE(sound.IsPlayingInGameTrack());
    EXPECT_FLOAT_EQ(music->volume, sound.GameMusicVolume);
    // Lets the track run on, so that a restart by the second PlayGameMusic call would show as a
    // changed position.
    Frames(30);
    const float position = music->time();
    sound.PlayGameMusic();  // a later level keeps the track where it is
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), track);
    EXPECT_FLOAT_EQ(music->time(), position);

    sound.PlayMenuMusic();  // back to the menu
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), 0);
    EXPECT_FALSE(sound.IsPlayingInGameTrack());
    // A volume that no call here would set: if it survives, PlayMenuMusic returned early for the
    // track already playing.
    music->volume = 0.3f;
    Frames(10);
    sound.PlayMenuMusic();  // already current: not even the volume changes
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_GT(music->time(), 0.0f);
    EXPECT_EQ(engine::Random::GetState(), shared);  // the draw came from the sound's own stream
}

TEST_F(SoundFixture, StoredMutesApplyAtStartAndEveryChangeIsStoredAtOnce) {
    // Stored before the controller is made, since it reads both keys when it starts.
    engine::Preferences::SetInt(SoundController::kSoundFxIsMutedKey, 1);
    engine::Preferences::SetInt(SoundController::kMusicIsMutedKey, 7);  // anything but 1 is not muted
    SoundController& sound = MakeController();
    // Muting works through a mixer parameter: -80 dB when muted and 0 dB when not.
    EXPECT_FLOAT_EQ(Parameter("SoundFxMuteVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Parameter("MusicMuteVolume"), 0.0f);
    // The stored 7 was read as not muted and normalised to 0, while the valid 1 stays as it was.
    EXPECT_EQ(StoredInt(SoundController::kMusicIsMutedKey), 0);  // written back and flushed at start
    EXPECT_EQ(StoredInt(SoundController::kSoundFxIsMutedKey), 1);

    sound.MuteMusic(true);
    sound.MuteSoundFx(false);
    EXPECT_FLOAT_EQ(Parameter("MusicMuteVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Parameter("SoundFxMuteVolume"), 0.0f);
    EXPECT_EQ(StoredInt(SoundController::kMusicIsMutedKey), 1);
    EXPECT_EQ(StoredInt(SoundController::kSoundFxIsMutedKey), 0);
    EXPECT_TRUE(SoundController::GetMusicIsMutedFromPlayerPrefs());
    EXPECT_FALSE(SoundController::GetSoundFxIsMutedFromPlayerPrefs());

    // A muted music group silences the music source, not the effects.
    sound.MusicTracks = {Clip("menu", 8.0f)};
    sound.AudioClips = {Clip("shatter")};
    sound.PlayMenuMusic();
    sound.PlayBoxShatterSound();
    Frames(1);
    // Exactly zero is expected, although -80 dB would come to a factor of 0.0001: the bottom of
    // the range has to count as silence.
    EXPECT_EQ(sound.MusicSource()->EffectiveGain(), 0.0f);
    EXPECT_GT(sound.SfxSource(0)->EffectiveGain(), 0.0f);

    sound.MuteAllAudio(true);
    EXPECT_FLOAT_EQ(Parameter("mainVol"), -80.0f);
    // The pitch goes to the mixer's EnginePitch parameter, so one call reaches whatever plays
    // through that group.
    sound.SetEngineMixerGroupPitch(1.4f);
    EXPECT_FLOAT_EQ(Parameter("EnginePitch"), 1.4f);
}

TEST_F(SoundFixture, PositionalSourcesShareOneSetUpOnTheEffectsGroup) {
    SoundController& sound = MakeController();
    engine::SceneObject& crate = engine::CreateObject("Crate");
    const auto clip = Clip("creak");
    // The last two arguments are loop and positional. The source is set up but not started, so the
    // caller decides when it plays.
    engine::AudioSource* positional = SoundController::CreateAudioSource(&crate, clip, true, true);
    ASSERT_NE(positional, nullptr);
    EXPECT_EQ(&positional->gameObject(), &crate);
    EXPECT_EQ(positional->clip, clip);
    EXPECT_TRUE(positional->loop);
    EXPECT_FALSE(positional->playOnAwake);
    EXPECT_FALSE(positional->isPlaying());
    EXPECT_EQ(positional->outputAudioMixerGroup, sound.SfxMixer);
    EXPECT_EQ(positional->rolloffMode, engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(positional->maxDistance, 500.0f);
    EXPECT_FLOAT_EQ(positional->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(positional->dopplerLevel, 0.0f);

    // With no object given, the source goes onto the controller's own object. Without the
    // positional flag its spatial blend is 0, so its place in the world doesn't matter.
    engine::AudioSource* flat = SoundController::CreateAudioSource(nullptr, nullptr, false, false);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(&flat->gameObject(), &sound.gameObject());
    EXPECT_FLOAT_EQ(flat->spatialBlend, 0.0f);
    // A new source starts on the effects group; engine sounds are moved to their own group so that
    // the engine pitch applies to them.
    sound.SetAudioMixerGroupAsEngineSound(*flat);
    EXPECT_EQ(flat->outputAudioMixerGroup, sound.EngineSoundMixer);
}

TEST_F(SoundFixture, ASecondControllerDestroysItselfAndTheFirstKeepsPlaying) {
    SoundController& first = MakeController();
    first.AudioClips = {Clip("shatter")};
    SoundController& second = MakeController();
    EXPECT_EQ(SoundController::Instance(), &first);
    // Read before the next frame, while the refused controller still exists; after Frames(1) the
    // reference must not be used any more.
    EXPECT_EQ(second.SfxSource(0), nullptr);  // it made nothing
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<SoundController>().size(), 1u);
    SoundController::Instance()->PlayBoxShatterSound();
    EXPECT_EQ(first.NextSfxSourceIndex(), 1);

    // Without any controller a positional source still gets the shared 3D set-up, on no group.
    engine::DestroyImmediate(first.gameObject());
    // The destroyed controller has to clear the instance pointer, otherwise the static calls below
    // would reach a dead object. The reference first is invalid from here on.
    EXPECT_EQ(SoundController::Instance(), nullptr);
    engine::SceneObject& lamp = engine::CreateObject("Lamp");
    engine::AudioSource* source = SoundController::CreateAudioSource(&lamp, nullptr, false, true);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup, nullptr);
    EXPECT_FLOAT_EQ(source->maxDistance, 500.0f);
    // With neither an object nor a controller there is nothing to attach a source to, so the
    // result is null and callers must expect that.
    EXPECT_EQ(SoundController::CreateAudioSource(nullptr, nullptr, false, false), nullptr);
}

}  // namespace
