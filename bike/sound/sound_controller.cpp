/*
 * Owns the game's shared audio output and outlives scene changes. Awake claims the single
 * instance, fetches the mixers, builds the sources and reapplies the stored mutes, in that order,
 * since each step uses what the earlier ones set up. After that, effects funnel into one method
 * that walks the ring of sources, music goes through StartTrack to a single source, and mixer
 * parameters go through SetMixerFloat, which reports failures. Other components reach it through
 * Instance and have to allow for null.
 */
#include "bike/sound/sound_controller.h"

#include <string>

#include "engine/app/preferences.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"

namespace {

// Null means the index is out of range; a valid slot can still hold an empty clip, which
// PlayOneSfxClip catches.
const std::shared_ptr<engine::AudioClip>* At(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                             int index) {
    return index >= 0 && index < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(index)]
                                                                : nullptr;
}

}  // namespace

SoundController* SoundController::Instance() {
    return engine::Singleton<SoundController>::Get();
}

engine::RandomGenerator& SoundController::RandomSource() {
    // Created on first use with a fixed seed, so the same order of calls gives the same draws in
    // each run of the app. Crash sounds, music and the bike's clips share it, so an added draw
    // shifts the ones after it.
    static engine::RandomGenerator stream(0x50d);
    return stream;
}

void SoundController::Awake() {
    // A duplicate leaves before it creates sources or touches the mixers and stored mutes.
    if (!engine::Singleton<SoundController>::Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // Both mutes are parameters of this mixer, so it has to be fetched before they are applied
    // below; without it SetMixerFloat only logs an error.
    if (MusicMixer) _audioMixer = MusicMixer->audioMixer();
    if (MasterMixer) _masterMixer = MasterMixer->audioMixer();
    CreateAudioSources();
    // Stores the value it has just read, so the player's choice is unchanged.
    MuteMusic(GetMusicIsMutedFromPlayerPrefs());
    MuteSoundFx(GetSoundFxIsMutedFromPlayerPrefs());
}

void SoundController::OnDestroy() {
    engine::Singleton<SoundController>::Release(this);
}

void SoundController::CreateAudioSources() {
    _sfxSources.clear();
    // CreateAudioSource takes the effects group from Instance(), so the instance has to be claimed
    // before this runs.
    for (int i = 0; i < NumberOfAudioSources; ++i)
        _sfxSources.emplace_back(CreateAudioSource(&gameObject(), nullptr, false, false));
    // Built by hand because CreateAudioSource would route it to the effects group.
    auto& music = gameObject().AddComponent<engine::AudioSource>();
    music.playOnAwake = false;
    music.loop = true;
    music.outputAudioMixerGroup = MusicMixer;
    _musicSource.Reset(&music);
}

engine::AudioSource* SoundController::SfxSource(int index) const {
    return index >= 0 && index < static_cast<int>(_sfxSources.size())
               ? _sfxSources[static_cast<size_t>(index)].Get()
               : nullptr;
}

void SoundController::PlayOneSfxClip(const std::shared_ptr<engine::AudioClip>& clip, float pitch,
                                     float volume) {
    if (!clip) {
        engine::Log::Error("Trying to play null clip");
        return;
    }
    // Pitch and volume are set on the source, not on the shot, so overlapping effects with
    // different values need separate sources; the ring returns to a source after ten effects.
    if (engine::AudioSource* source = SfxSource(_audioSourceIndex)) {
        source->pitch = pitch;
        source->volume = volume;
        source->PlayOneShot(clip);
    }
    // Wraps from 9 to 0, and moves on even if the source at this position is gone.
    _audioSourceIndex = (_audioSourceIndex + 1) % NumberOfAudioSources;
}

void SoundController::PlayOneSfxClip(int index, float pitch, float volume) {
    // An index outside the list becomes a null clip, so the other overload logs it.
    const auto* clip = At(AudioClips, index);
    PlayOneSfxClip(clip ? *clip : nullptr, pitch, volume);
}

void SoundController::PlayCrashSound() {
    if (CrashSounds.empty()) return;
    // The upper bound is exclusive: three sounds give 0, 1 or 2.
    const int pick = RandomSource().Range(0, static_cast<int>(CrashSounds.size()));
    PlayOneSfxClip(CrashSounds[static_cast<size_t>(pick)], 1.0f, 1.0f);
}

void SoundController::PlayCountdownBeep(bool isFinalBeep) {
    const auto* clip = At(CountdownClips, isFinalBeep ? 1 : 0);
    PlayOneSfxClip(clip ? *clip : nullptr, 1.0f, 1.0f);
}

void SoundController::PlaySecretCollectibleCollectedSound() {
    PlayOneSfxClip(SecretCollectibleFoundClip, 1.0f, 1.0f);
}

void SoundController::PlayUiSound(UiSound clip) {
    const auto* found = At(UiSoundClips, static_cast<int>(clip));
    PlayOneSfxClip(found ? *found : nullptr, 1.0f, 1.0f);
}

engine::AudioSource* SoundController::CreateAudioSource(engine::SceneObject* parent,
                                                        std::shared_ptr<engine::AudioClip> clip,
                                                        bool isLooping, bool is3dSound) {
    SoundController* controller = Instance();
    if (parent == nullptr && controller != nullptr) parent = &controller->gameObject();
    if (parent == nullptr) return nullptr;
    auto& source = parent->AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    // Without a controller, a source on a given parent is still made, but with no mixer group.
    source.outputAudioMixerGroup = controller != nullptr ? controller->SfxMixer : nullptr;
    source.clip = std::move(clip);
    source.loop = isLooping;
    if (is3dSound) {
        source.rolloffMode = engine::AudioRolloffMode::Linear;
        source.maxDistance = 500.0f;
        source.spatialBlend = 1.0f;
        source.dopplerLevel = 0.0f;
        source.spread = 0.0f;
    }
    return &source;
}

void SoundController::PlayMusic(int track) {
    if (track == _currentlyPlayingTrack) return;
    // Lets a later PlayRandomInGameMusic draw again, for instance after the menu music.
    isPlayingInGameTrack = false;
    StartTrack(track, track == 1 ? GameMusicVolume : 1.0f);
}

void SoundController::PlayRandomInGameMusic() {
    if (isPlayingInGameTrack) return;
    // Track 0 is the menu's, so a draw needs at least two entries; with four, it gives 1 to 3. The
    // flag is set only past this check, so a failed call does not block later ones.
    if (MusicTracks.size() < 2) {
        engine::Log::Error("No in-game music tracks");
        return;
    }
    isPlayingInGameTrack = true;
    StartTrack(RandomSource().Range(1, static_cast<int>(MusicTracks.size())), GameMusicVolume);
}

void SoundController::StartTrack(int track, float volume) {
    // Recorded before the checks, so asking PlayMusic again for a missing track returns early
    // instead of logging each time.
    _currentlyPlayingTrack = track;
    engine::AudioSource* music = _musicSource.Get();
    const auto* clip = At(MusicTracks, track);
    if (music == nullptr || clip == nullptr) {
        engine::Log::Error("No music track " + std::to_string(track));
        return;
    }
    music->volume = volume;
    music->clip = *clip;
    music->Play();
}

bool SoundController::SetMixerFloat(const std::shared_ptr<engine::AudioMixer>& mixer, const char* name,
                                    float value) {
    // A null mixer is never called; it ends in the same error line as an unknown parameter.
    if (mixer && mixer->SetFloat(name, value)) return true;
    engine::Log::Error(std::string("No mixer parameter ") + name);
    return false;
}

void SoundController::MuteMusic(bool isMuted) {
    // The mute has its own parameter, apart from the source's volume, so unmuting brings back the
    // level StartTrack set.
    SetMixerFloat(_audioMixer, "MusicMuteVolume", isMuted ? kMutedDb : 0.0f);
    SetMusicIsMutedFromPlayerPrefs(isMuted);
}

void SoundController::MuteSoundFx(bool isMuted) {
    SetMixerFloat(_audioMixer, "SoundFxMuteVolume", isMuted ? kMutedDb : 0.0f);
    SetSoundFxIsMutedFromPlayerPrefs(isMuted);
}

bool SoundController::GetMusicIsMutedFromPlayerPrefs() {
    // A key that was never stored reads as 0, so a new player starts unmuted.
    return engine::Preferences::GetInt(kMusicIsMutedKey, 0) == 1;
}

bool SoundController::GetSoundFxIsMutedFromPlayerPrefs() {
    return engine::Preferences::GetInt(kSoundFxIsMutedKey, 0) == 1;
}

void SoundController::SetMusicIsMutedFromPlayerPrefs(bool isMuted) {
    engine::Preferences::SetInt(kMusicIsMutedKey, isMuted ? 1 : 0);
    engine::Preferences::Save();
}

void SoundController::SetSoundFxIsMutedFromPlayerPrefs(bool isMuted) {
    engine::Preferences::SetInt(kSoundFxIsMutedKey, isMuted ? 1 : 0);
    engine::Preferences::Save();
}

void SoundController::MuteAllAudio(bool isMuted) {
    // Uses the master mixer and is not stored, so unlike the two player mutes it is not restored
    // at the next start.
    SetMixerFloat(_masterMixer, "mainVol", isMuted ? kMutedDb : 0.0f);
}

void SoundController::SetAudioMixerGroupAsEngineSound(engine::AudioSource& source) const {
    if (EngineSoundMixer) source.outputAudioMixerGroup = EngineSoundMixer;  // else it stays on the effects
}

void SoundController::SetEngineMixerGroupPitch(float pitch) {
    // One value for the whole group: the last caller sets the pitch of every source routed there.
    SetMixerFloat(_masterMixer, "EnginePitch", pitch);
}

void PlayUiSound::PlaySound() {
    if (SoundController* sound = SoundController::Instance()) sound->PlayUiSound(SFX);
}

// Methods listed here can be bound by name, so renaming one also means changing the bindings that
// use it.
REFLECT(SoundController, FIELD(SfxMixer), FIELD(MusicMixer), FIELD(MasterMixer), FIELD(EngineSoundMixer),
        FIELD(AudioClips), FIELD(CrashSounds), FIELD(CountdownClips), FIELD(UiSoundClips), FIELD(MusicTracks),
        FIELD(SecretCollectibleFoundClip), FIELD(GameMusicVolume), METHOD(PlayMenuMusic),
        METHOD(PlayGameMusic), METHOD(PlayBoxShatterSound), METHOD(PlayExplosionSound),
        METHOD(PlayCheckpointSound));
REFLECT(PlayUiSound, FIELD(SFX), METHOD(PlaySound));
