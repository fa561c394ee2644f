#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class SceneObject;
}  // namespace engine

// Interface sounds, the index into SoundController::UiSoundClips.
enum class UiSound : int { Null = 0, Button = 1 };

// The game's one audio manager; it lives from start-up to the end of the app. Short effects play through
// a ring of ten 2D sources, music through one looping source, and every positional source of the game is
// made here with the same 3D settings on the effects group. The player's two mutes are stored in the
// preference store and applied as mixer parameters. The first controller stays; a later one destroys
// itself. Its random draws (music track) come from SoundController::RandomSource, never from the shared
// source, so sound cannot change a run.
class SoundController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int NumberOfAudioSources = 10;
    static constexpr std::string_view kSoundFxIsMutedKey = "soundFxIsMuted";
    static constexpr std::string_view kMusicIsMutedKey = "musicIsMuted";
    static constexpr float kMutedDb = -80.0f;

    static SoundController* Instance();
    // The stream of every random choice the game's sound makes.
    static engine::RandomGenerator& RandomSource();

    // Authored.
    std::shared_ptr<engine::AudioMixerGroup> SfxMixer;           // output of every effect source
    std::shared_ptr<engine::AudioMixerGroup> MusicMixer;         // its mixer carries the mute parameters
    std::shared_ptr<engine::AudioMixerGroup> MasterMixer;        // its mixer carries "mainVol", "EnginePitch"
    std::shared_ptr<engine::AudioMixerGroup> EngineSoundMixer;   // engine sources, under the effects group
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;  // 0 box shatter, 1 explosion, 2 checkpoint,
                                                                 // 3 gun, 4 impact
    std::vector<std::shared_ptr<engine::AudioClip>> CrashSounds;
    std::vector<std::shared_ptr<engine::AudioClip>> CountdownClips;  // 0 beep, 1 final beep
    std::vector<std::shared_ptr<engine::AudioClip>> UiSoundClips;    // by UiSound
    std::vector<std::shared_ptr<engine::AudioClip>> MusicTracks;     // 0 menu, 1 and on in-game
    std::shared_ptr<engine::AudioClip> SecretCollectibleFoundClip;
    float GameMusicVolume = 0.8f;  // 0..1

    // One-shot effects on the next source of the ring (2D: heard equally everywhere). A missing clip logs
    // "Trying to play null clip" and leaves the ring where it was.
    void PlayOneSfxClip(const std::shared_ptr<engine::AudioClip>& clip, float pitch, float volume);
    void PlayOneSfxClip(int index, float pitch, float volume);
    void PlayBoxShatterSound() { PlayOneSfxClip(0, 1.0f, 1.0f); }
    void PlayExplosionSound() { PlayOneSfxClip(1, 1.0f, 1.0f); }
    void PlayCheckpointSound() { PlayOneSfxClip(2, 1.0f, 1.0f); }
    void PlayGunSound() { PlayOneSfxClip(3, 1.0f, 1.0f); }
    void PlayImpactSound() { PlayOneSfxClip(4, 1.0f, 1.0f); }
    // One of CrashSounds, drawn at random.
    void PlayCrashSound();
    void PlayCountdownBeep(bool isFinalBeep);
    void PlaySecretCollectibleCollectedSound();
    void PlayUiSound(UiSound clip);

    // A new source on parent (the controller's own object when null; null when neither exists), routed to
    // the effects group, not playing on awake. Positional sources roll off linearly to 500 m with no Doppler
    // shift and no spread. Callers set volume, maximum distance and playing.
    static engine::AudioSource* CreateAudioSource(engine::SceneObject* parent,
                                                  std::shared_ptr<engine::AudioClip> clip, bool isLooping,
                                                  bool is3dSound);

    void PlayMenuMusic() { PlayMusic(0); }
    // Starts a track from its beginning unless it is the current one (then nothing changes).
    void PlayMusic(int track);
    void PlayGameMusic() { PlayRandomInGameMusic(); }
    // Draws an in-game track unless one already plays (it then carries on into later levels).
    void PlayRandomInGameMusic();

    // Mutes: set the mixer parameter (-80 dB or 0), then store the choice.
    void MuteMusic(bool isMuted);
    void MuteSoundFx(bool isMuted);
    static bool GetMusicIsMutedFromPlayerPrefs();
    static bool GetSoundFxIsMutedFromPlayerPrefs();
    // Write the key as 1 or 0 and flush the preference store.
    static void SetMusicIsMutedFromPlayerPrefs(bool isMuted);
    static void SetSoundFxIsMutedFromPlayerPrefs(bool isMuted);
    void MuteAllAudio(bool isMuted);

    void SetAudioMixerGroupAsEngineSound(engine::AudioSource& source) const;
    // Pitch factor of the engine group ("EnginePitch").
    void SetEngineMixerGroupPitch(float pitch);

    int CurrentlyPlayingTrack() const { return _currentlyPlayingTrack; }
    bool IsPlayingInGameTrack() const { return isPlayingInGameTrack; }
    engine::AudioSource* MusicSource() const { return _musicSource.Get(); }
    engine::AudioSource* SfxSource(int index) const;
    int NextSfxSourceIndex() const { return _audioSourceIndex; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateAudioSources();
    void StartTrack(int track, float volume);
    // Sets an exposed parameter; false (with an error line) when the mixer or the parameter is missing.
    static bool SetMixerFloat(const std::shared_ptr<engine::AudioMixer>& mixer, const char* name,
                              float value);

    std::vector<engine::Ref<engine::AudioSource>> _sfxSources;
    engine::Ref<engine::AudioSource> _musicSource;
    std::shared_ptr<engine::AudioMixer> _audioMixer;   // the mixer of MusicMixer, kept alive here
    std::shared_ptr<engine::AudioMixer> _masterMixer;  // the mixer of MasterMixer
    int _audioSourceIndex = 0;
    int _currentlyPlayingTrack = -1;
    bool isPlayingInGameTrack = false;
};

// Plays an interface sound through the sound controller; bound to widgets' click events by method name.
class PlayUiSound : public engine::Behaviour {
public:
    UiSound SFX = UiSound::Button;
    void PlaySound();
};
