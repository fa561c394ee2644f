/*
 * Keeps raw pointers to the registered sources and listeners, which point back through
 * registeredWith_, so both ends are updated together on registering, unregistering and
 * destruction. Each frame ends in Update, which places the listener, syncs the sources, frees
 * finished one-shots and then steps the backend. Static initialisation here also registers the
 * audio asset loaders.
 */
#include "engine/audio/audio_subsystem.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/log.h"
#include "engine/base/pointer_list.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

const bool kLoadersRegistered = [] {
    AssetLoaders::Register<AudioClip>(
        [](AssetRequest& r) { return AudioClip::LoadWav(r.fullPath, &r.error); });
    AssetLoaders::Register<AudioMixer>(
        [](AssetRequest& r) { return AudioMixer::Load(r.fullPath, &r.error); });
    // "audio/mixer.json#Sfx": the group Sfx of that mixer (the mixer is loaded once per engine).
    AssetLoaders::Register<AudioMixerGroup>([](AssetRequest& r) -> std::shared_ptr<AudioMixerGroup> {
        // "audio/mixer.json#Sfx" splits at the first '#' into the path "audio/mixer.json" and the
        // group name "Sfx".
        const size_t hash = r.path.find('#');
        if (hash == std::string::npos) {
            r.error = "a mixer group is named as mixer.json#Group";
            return nullptr;
        }
        auto mixer = AssetLoaders::Load<AudioMixer>(r.path.substr(0, hash), r.error);
        if (!mixer) return nullptr;
        auto group = mixer->FindGroup(r.path.substr(hash + 1));
        if (!group) r.error = "no mixer group '" + r.path.substr(hash + 1) + "'";
        return group;
    });
    return true;
}();

}  // namespace

AudioSubsystem::AudioSubsystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    (void)kLoadersRegistered;
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSubsystem::~AudioSubsystem() {
    // Sources can outlive the subsystem, so their voices go back while backend_ still exists, and
    // their pointers are cleared so that none is left dangling.
    for (AudioSource* s : sources_) {
        s->ReleaseVoices();
        s->registeredWith_ = nullptr;
    }
    for (AudioListener* l : listeners_)
        l->registeredWith_ = nullptr;
}

AudioSubsystem* AudioSubsystem::Get() {
    Engine* engine = Engine::Current();
    return engine ? &engine->GetOrAddSubsystem<AudioSubsystem>() : nullptr;
}

void AudioSubsystem::Register(AudioSource* source) {
    AddUnique(sources_, source);
    source->registeredWith_ = this;
}
void AudioSubsystem::Unregister(AudioSource* source) {
    RemoveAll(sources_, source);
    source->registeredWith_ = nullptr;
}
void AudioSubsystem::Register(AudioListener* listener) {
    // Removing first moves a listener that registers again to the end, where listener() looks.
    // After A, B, A the list is B, A: A is active, and B takes over when A unregisters.
    RemoveAll(listeners_, listener);
    listeners_.push_back(listener);
    listener->registeredWith_ = this;
}
void AudioSubsystem::Unregister(AudioListener* listener) {
    RemoveAll(listeners_, listener);
    listener->registeredWith_ = nullptr;
}

// With no listener this is the origin, the same place Update gives the device.
Vector3 AudioSubsystem::ListenerPosition() const {
    const AudioListener* l = listener();
    return l ? l->transform().Position() : Vector3::zero();
}

void AudioSubsystem::EndFrame() {
    Update(Time::unscaledDeltaTime());
}

void AudioSubsystem::Update(float dt) {
    if (const AudioListener* l = listener())
        backend_->SetListener(l->transform().Position(), l->transform().Rotation(), Vector3::zero());
    else
        backend_->SetListener(Vector3::zero(), Quaternion::identity(), Vector3::zero());
    // Sync must not register or unregister sources, as changing sources_ would invalidate this
    // loop.
    for (AudioSource* s : sources_) {
        s->Sync(dt);
        // Finished one-shots give their voices back.
        auto& shots = s->oneShots_;
        for (auto it = shots.begin(); it != shots.end();) {
            // A paused one-shot is not Stopped, so it keeps its voice.
            if (backend_->State(it->voice) == VoiceState::Stopped) {
                backend_->DestroyVoice(it->voice);
                it = shots.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The step comes last so that it runs with this frame's parameters; a one-shot that ends
    // during it is freed by the next Update.
    backend_->Update(dt);
}

}  // namespace engine
