#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/anim/animation_properties.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/avatar.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Transform;

struct AnimatorStateInfo {
    std::string layerName;
    std::string name;             // "" when the layer has no state
    float normalizedTime = 0.0f;  // loops counted in the integer part; grows past 1 for clips that play once
    float length = 0.0f;          // clip length, seconds
    float speed = 1.0f;           // state speed times its speed parameter
    bool loop = false;

    // The state's name, or "Layer.State".
    bool IsName(std::string_view stateName) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Plays an AnimatorController on its object: states with clips, parameters, transitions with conditions and
// exit times, cross-fades and clip events (methods called by name on this object). Runs in the Animate phase
// through AnimationSystem; later layers override earlier ones by weight. A curve drives the object at its
// path below this object; properties bound by some clip but driven by no playing state return to the value
// they had when bound.
class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    AssetRef<AnimatorController> controller;  // authored: a controller file path; played unless SetController
    AssetRef<Avatar> avatar;                  // authored, optional: where this body keeps the clips' bones
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // False: disabling returns to the default states with default parameters (set ones are kept from then
    // on).
    bool keepAnimatorStateOnDisable = false;

    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> c);
    // Plays the override's base controller with its replaced clips.
    void SetOverrideController(std::shared_ptr<AnimatorOverrideController> o);
    const std::shared_ptr<AnimatorOverrideController>& GetOverrideController() const { return override_; }
    // The controller being played (the base of an override); wrap it in an AnimatorOverrideController to
    // replace clips at run time.
    const std::shared_ptr<const AnimatorController>& RuntimeController() const { return runtime_; }

    // Jumps to a state. layer -1 takes the first layer that has it. normalizedTime kKeepTime keeps the time
    // when the state already plays and starts at 0 otherwise.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends into a state over normalizedDuration lengths of the current state.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);

    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // Stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The destination of the running cross-fade (empty name when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Weight of the destination in the running cross-fade, 0..1 (0 when none).
    float TransitionWeight(int layer = 0) const;
    bool HasState(int layer, std::string_view state) const;
    int layerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Binds the curves again (rest values are read anew) and restarts from the default states.
    void Rebind();
    // Clips find their bones through this avatar from the next update on; states, times and parameters
    // stay. Null: the paths as the clips write them.
    void SetAvatar(std::shared_ptr<Avatar> a);
    const std::shared_ptr<Avatar>& GetAvatar() const { return avatar.asset; }
    // Advances by dt seconds (times speed) and writes the pose; Update(0) writes the current pose at once.
    void Update(float dt);
    // Holds the pose and time until StartPlayback, Play or CrossFade.
    void StopPlayback() { stopped_ = true; }
    void StartPlayback() { stopped_ = false; }
    bool IsPlaying() const { return !stopped_ && runtime_ != nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        float time = 0.0f;      // seconds into the state, not wrapped
        float prevTime = 0.0f;  // at the previous update
        bool fresh = true;      // events at exactly the start time are still due
    };
    struct LayerRuntime {
        Playback current;
        Playback next;
        bool inTransition = false;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 1.0f;
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    enum class BindKind { Position, Euler, Scale, Active, Property };
    struct Binding {
        BindKind kind = BindKind::Property;
        int axis = 0;
        Ref<Transform> transform;
        Ref<SceneObject> object;
        Ref<Component> component;
        PropertyAccess access;
        bool hasRest = false;
        float rest = 0.0f;
        // Per update.
        float value = 0.0f;
        bool driven = false;
    };
    struct PendingEvent {
        std::shared_ptr<AnimationClip> clip;
        const AnimationEvent* event;
    };

    void EnsureStarted();
    void ClearBindings();
    void ResetLayers();
    void ResetParameters();
    const AnimatorState* StateAt(int layer, int state) const;
    std::shared_ptr<AnimationClip> ClipOf(const AnimatorState& state) const;
    float StateLength(int layer, int state) const;
    // What a state query reports of one playback (null: only the layer name).
    AnimatorStateInfo StateInfo(int layer, const Playback* playback) const;
    bool StateLoops(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex) const;
    ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* verb);
    const ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* verb) const;
    void StartTransition(int layer, int destination, float duration, float normalizedOffset);
    void UpdateLayer(int layer, float dt);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(int layer, const Playback& p, const AnimatorTransition& t) const;
    void CollectEvents(int layer, const Playback& p);
    void FireEvents();
    void LogOnce(const std::string& key, const std::string& line) const;
    std::string Describe() const;

    // Pose (animator_pose.cpp).
    void Bind();
    const std::vector<int>& BindingsOf(const AnimationClip& clip);
    int BindingFor(const CurveBinding& curve, const std::string& source);
    void SamplePose();
    void WritePose();

    std::shared_ptr<const AnimatorController> runtime_;
    std::shared_ptr<AnimatorOverrideController> override_;
    std::vector<LayerRuntime> layers_;
    std::vector<ParamValue> params_;
    bool started_ = false;
    bool stopped_ = false;
    int bindGeneration_ = 0;  // grows when the binding tables are rebuilt

    std::vector<Binding> bindings_;
    std::map<std::tuple<std::string, std::string, std::string>, int> bindingIndex_;
    std::map<const AnimationClip*, std::vector<int>> clipBindings_;
    std::vector<std::shared_ptr<AnimationClip>> boundClips_;  // keeps clipBindings_ keys alive
    std::vector<PendingEvent> pendingEvents_;
    std::vector<float> sampleSum_, sampleMask_;  // SamplePose's per-layer sums, kept to spare allocations
    mutable std::set<std::string> logged_;
};

}  // namespace engine
