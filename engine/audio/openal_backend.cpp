/*
 * Maps each voice to one OpenAL source and each clip to a cached OpenAL buffer that several voices
 * can share. A factory opens the device and creates the context before any voice exists; Play then
 * uploads the clip if needed, attaches its buffer and starts the source. OpenAL acts on whichever
 * context is current, so methods that touch sources, buffers or the listener select this backend's
 * own first. Playback state and position are read back from OpenAL, and Update only frees buffers.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/quiet_device_probe.h"
#include "engine/base/log.h"

namespace engine {
namespace {

void ToAl(Vector3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

OpenAlBackend::OpenAlBackend(ALCdevice* device, bool loopback) : device_(device), loopback_(loopback) {}

// The order matters: OpenAL refuses to delete a buffer still attached to a source, a context
// should not be current when destroyed, and a device cannot close while it has contexts. context_
// is null when MakeContext failed, and then only the device is closed.
OpenAlBackend::~OpenAlBackend() {
    if (context_) {
        MakeCurrent();
        for (auto& [id, v] : voices_)
            alDeleteSources(1, &v.source);
        for (auto& [id, b] : buffers_)
            alDeleteBuffers(1, &b.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

bool OpenAlBackend::MakeContext(const int* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_) return false;
    MakeCurrent();
    alDistanceModel(AL_NONE);
    // AL extensions are queried on the current context, so this has to follow MakeCurrent. Without
    // float support, BufferFor converts samples to 16 bits.
    floatFormat_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    return true;
}

// The current context is shared by the whole process, so a second backend, such as a loopback one
// next to the default device, may have replaced it since the last call.
void OpenAlBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDefault() {
    ALCdevice* device = nullptr;
    {
        // The probe lives only for this block, so ALSA errors after the open are reported again.
        QuietDeviceProbe quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) return nullptr;
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(device, false));
    // The backend already owns the device, so returning here closes it through the destructor.
    if (!backend->MakeContext(nullptr)) return nullptr;
    return backend;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int frequency) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
    // Extension functions are looked up by name at run time, and both are needed: one opens the
    // device, the other draws samples from it.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(device, true));
    // No HRTF and no output limiter, so gains come out exactly as set.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              frequency,
                              ALC_HRTF_SOFT,
                              ALC_FALSE,
                              ALC_OUTPUT_LIMITER_SOFT,
                              ALC_FALSE,
                              0};
    if (!backend->MakeContext(attributes)) return nullptr;
    backend->renderSamples_ = reinterpret_cast<void*>(render);
    return backend;
}

// The buffer must hold whole stereo frames: 1024 floats are 512 frames, and an odd count is
// refused.
bool OpenAlBackend::RenderSamples(std::span<float> out) {
    if (!loopback_ || !renderSamples_ || out.size() % 2 != 0) return false;
    MakeCurrent();
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out.data(),
                                                             static_cast<ALCsizei>(out.size() / 2));
    return true;
}

VoiceId OpenAlBackend::CreateVoice() {
    MakeCurrent();
    Voice v;
    alGenSources(1, &v.source);
    // When OpenAL cannot provide a source, the caller gets kNoVoice and no entry is stored.
    if (alGetError() != AL_NO_ERROR) return kNoVoice;
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    // A source's maximum gain starts at 1, so without this a gain of 2 would be cut to 1.
    alSourcef(v.source, AL_MAX_GAIN, 16.0f);
    const VoiceId id = next_++;
    voices_[id] = v;
    return id;
}

// Erasing the entry also drops the voice's hold on its clip and buffer. The buffer stays cached
// until PurgeBuffers finds it unused and the clip gone.
void OpenAlBackend::DestroyVoice(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

unsigned OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // A first lookup inserts an empty entry with name 0, which counts as not uploaded. Later plays
    // reuse the buffer as long as the clip's version is unchanged.
    Buffer& b = buffers_[clip->id()];
    if (b.name != 0 && b.version == clip->version()) return b.name;
    if (b.name != 0) {
        // The clip's samples changed: a fresh buffer; the old one goes once no voice holds it.
        bool used = false;
        for (const auto& [id, v] : voices_)
            used = used || v.buffer == b.name;
        if (!used) alDeleteBuffers(1, &b.name);
    }
    ALuint name = 0;
    alGenBuffers(1, &name);
    const auto& data = clip->data();
    const bool stereo = clip->channels() == 2;
    if (floatFormat_) {
        alBufferData(name, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(float)), clip->frequency());
    } else {
        std::vector<std::int16_t> pcm(data.size());
        // Scales to the 16-bit range, dropping the fraction: 0.5 becomes 16383.
        for (size_t i = 0; i < data.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(data[i] * 32767.0f);
        alBufferData(name, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
    }
    // The cache holds the clip weakly, so it does not keep a clip alive.
    b = Buffer{clip, clip->version(), name};
    return name;
}

bool OpenAlBackend::InUse(unsigned buffer) const {
    for (const auto& [id, v] : voices_) {
        if (v.buffer == buffer) return true;
    }
    return false;
}

void OpenAlBackend::PurgeBuffers() {
    std::erase_if(orphans_, [this](unsigned name) {
        if (InUse(name)) return false;
        alDeleteBuffers(1, &name);
        return true;
    });
    // A buffer goes only when its clip is gone and no voice has it attached. A living clip keeps
    // its buffer for the next Play, and a stopped voice still counts as a user until it is
    // destroyed or plays another clip.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool used = false;
        for (const auto& [id, v] : voices_)
            used = used || v.buffer == it->second.name;
        if (!used && it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.name);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip) return;
    MakeCurrent();
    Voice& v = it->second;
    // OpenAL rejects a buffer change on a playing or paused source, so the source stops first.
    // This also makes a replay of the same clip start over.
    alSourceStop(v.source);
    const unsigned buffer = BufferFor(clip);
    if (buffer != v.buffer) {
        alSourcei(v.source, AL_BUFFER, 0);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        v.buffer = buffer;
    }
    v.clip = clip;
    // An offset set on a stopped source takes effect at the next alSourcePlay, so it must come
    // before that call.
    if (offsetSeconds > 0.0f) {
        const float limit = clip->length();
        alSourcef(v.source, AL_SEC_OFFSET, offsetSeconds < limit ? offsetSeconds : limit);
    }
    alSourcePlay(v.source);
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (const Voice* v = Find(voice)) {
        MakeCurrent();
        alSourceStop(v->source);
        // Rewinding returns the source to its initial state at position 0; State reports that as
        // Stopped too.
        alSourceRewind(v->source);
    }
}

void OpenAlBackend::Pause(VoiceId voice) {
    if (const Voice* v = Find(voice); v && State(voice) == VoiceState::Playing) {
        MakeCurrent();
        alSourcePause(v->source);
    }
}

void OpenAlBackend::Resume(VoiceId voice) {
    // alSourcePlay continues a paused source but restarts a playing or stopped one, hence the
    // check.
    if (const Voice* v = Find(voice); v && State(voice) == VoiceState::Paused) {
        MakeCurrent();
        alSourcePlay(v->source);
    }
}

void OpenAlBackend::SetParams(VoiceId voice, const VoiceParams& p) {
    const Voice* v = Find(voice);
    if (!v) return;
    MakeCurrent();
    // The test also turns a negative or NaN gain into 0, as the next line does for pitch.
    alSourcef(v->source, AL_GAIN, p.gain > 0.0f ? p.gain : 0.0f);
    alSourcef(v->source, AL_PITCH, p.pitch > 0.0f ? p.pitch : 0.0f);
    alSourcei(v->source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    float pos[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    if (p.positional) {
        ToAl(p.position, pos);
        ToAl(p.velocity, vel);
    }
    // A non-positional voice sits at zero offset from the listener, so it follows the listener and
    // is not panned to a side.
    alSourcei(v->source, AL_SOURCE_RELATIVE, p.positional ? AL_FALSE : AL_TRUE);
    alSourcefv(v->source, AL_POSITION, pos);
    alSourcefv(v->source, AL_VELOCITY, vel);
}

VoiceState OpenAlBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

float OpenAlBackend::Offset(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    MakeCurrent();
    float seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::Seek(VoiceId voice, float seconds) {
    const Voice* v = Find(voice);
    if (!v || !v->clip) return;
    MakeCurrent();
    const float limit = v->clip->length();
    alSourcef(v->source, AL_SEC_OFFSET, seconds < 0.0f ? 0.0f : (seconds < limit ? seconds : limit));
}

// OpenAL takes the orientation as the forward vector followed by the up vector. With no rotation,
// forward (0, 0, 1) becomes (0, 0, -1), OpenAL's own default facing.
void OpenAlBackend::SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) {
    MakeCurrent();
    float pos[3], vel[3], at[3], up[3];
    ToAl(position, pos);
    ToAl(velocity, vel);
    ToAl(rotation * Vector3::forward(), at);
    ToAl(rotation * Vector3::up(), up);
    const float orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_VELOCITY, vel);
    alListenerfv(AL_ORIENTATION, orientation);
}

// The frame time is unused because the device runs on its own clock, or on RenderSamples for
// loopback.
void OpenAlBackend::Update(float) {
    MakeCurrent();
    PurgeBuffers();
}

// The pointer stays valid while other voices come and go, but not after this voice is destroyed.
const OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

std::unique_ptr<AudioBackend> CreateAudioBackend() {
    if (auto device = OpenAlBackend::OpenDefault()) return device;
    Log::Warning("Audio: no output device found, sound is off");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
