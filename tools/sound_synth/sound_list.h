#pragma once
// Every sound the game ships, made in code. Paths are relative to content/sounds.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound_synth/synth_dsp.h"

namespace synth {

struct Sound {
    std::string path;  // e.g. "bikes/motocross/idle.wav"
    Buffer samples;    // mono, kRate per second, in [-1, 1]
};
using SoundList = std::vector<Sound>;

// Per bike: idle, gas, release-gas, limiter and start-limiter.
void AddEngineSounds(SoundList& out);
// The rider's cheer and cries.
void AddVoiceSounds(SoundList& out);
// Crash, landing, level and interface effects.
void AddEffectSounds(SoundList& out);
// The menu and in-game tracks.
void AddMusic(SoundList& out);
// The train's horn and running loop.
void AddTrainSounds(SoundList& out);

// 16-bit PCM mono WAVE file bytes.
std::vector<std::uint8_t> EncodeWav(const Buffer& samples);

}  // namespace synth
