/*
 * Plays a controller's state machines and turns them into a pose. Entry points that need running
 * state call EnsureStarted, which picks the controller and sizes the parameter and layer arrays to
 * match it; index i in params_ or layers_ means entry i of the controller. Update then advances
 * each layer, which moves time, queues clip events and may start a transition, before the pose is
 * sampled and written and the events fire. Changing the controller drops all of that state, while
 * changing only the avatar drops just the bindings. The end of the code registers the clip and
 * controller loaders.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// There is no default case, so a compiler that checks enum coverage can point out a missing type;
// "?" covers values outside the enum.
const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace

// The size test comes before the indexing, so the position of the dot is in range. With layer
// "Base" and state "Run", "Base.Run" has 8 = 4 + 1 + 3 characters and matches. A nameless info
// matches nothing, not even an empty name.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.starts_with(layerName) &&
           stateName[layerName.size()] == '.' && stateName.ends_with(name);
}

Animator::~Animator() = default;

void Animator::Awake() {
    // A controller set from code before Awake wins over the authored one.
    if (!runtime_ && controller.asset) runtime_ = controller.asset;
}

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Register(*this);
}

// The restart happens here rather than on enable, so parameters set while disabled (or by a parent's
// OnEnable before this one) are kept.
void Animator::OnDisable() {
    // An animator that has not started has nothing to reset. Otherwise started_ stays true, so the
    // next enable goes on with these defaults and the existing bindings. Resetting the layers also
    // drops events that were queued.
    if (keepAnimatorStateOnDisable || !started_) return;
    ResetParameters();
    ResetLayers();
}

// Clearing started_ makes the next EnsureStarted rebuild everything for the new controller; the
// arrays must go too, since their sizes and indices belong to the old one. After a null argument,
// EnsureStarted falls back to the authored controller if its asset is loaded. The stopped flag is
// kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    override_.reset();
    runtime_ = std::move(c);
    started_ = false;
    layers_.clear();
    params_.clear();
    pendingEvents_.clear();
    ClearBindings();
}

// The tables are emptied together because they depend on each other: clipBindings_ is keyed by
// clip address, and without boundClips_ holding the clip, a new clip could reuse that address and
// match a stale entry.
void Animator::ClearBindings() {
    ++bindGeneration_;
    bindings_.clear();
    bindingIndex_.clear();
    clipBindings_.clear();
    boundClips_.clear();
}

// Setting the same avatar again keeps the bindings. The path is cleared because the asset is now
// the given object and no longer the one the path named.
void Animator::SetAvatar(std::shared_ptr<Avatar> a) {
    if (a == avatar.asset) return;
    avatar.asset = std::move(a);
    avatar.path.clear();
    ClearBindings();
}

// When the base controller is the one already playing, only the clips change and the states, times
// and parameters go on. override_ is assigned last because SetController resets it.
void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> o) {
    auto base = o ? o->Base() : nullptr;
    const bool sameBase = base == runtime_;
    if (!sameBase) SetController(base);
    override_ = std::move(o);
}

std::string Animator::Describe() const {
    return "Animator on '" + gameObject().name() + "' (" +
           (runtime_ && !runtime_->sourcePath.empty() ? runtime_->sourcePath : std::string("no controller")) +
           ")";
}

void Animator::LogOnce(const std::string& key, const std::string& line) const {
    // insert reports true only for a new key, so each key is logged once per animator. The set is
    // mutable so that const queries can warn as well.
    if (logged_.insert(key).second) Log::Warning(line);
}

// Does its work once per controller and is cheap to call again. started_ is set first, so a nested
// call returns at the check. Without a controller it stays unstarted and tries again on the next
// call.
void Animator::EnsureStarted() {
    if (!runtime_ && controller.asset) runtime_ = controller.asset;
    if (started_ || !runtime_) return;
    started_ = true;
    ResetParameters();
    ResetLayers();
    Bind();
}

void Animator::ResetParameters() {
    params_.assign(runtime_ ? runtime_->parameters.size() : 0, {});
    if (!runtime_) return;
    for (size_t i = 0; i < params_.size(); ++i) {
        const AnimatorParameter& p = runtime_->parameters[i];
        params_[i] = {p.defaultFloat, p.defaultInt,
                      p.type == AnimatorParameterType::Trigger ? false : p.defaultBool};
    }
}

void Animator::ResetLayers() {
    layers_.clear();
    if (!runtime_) return;
    for (const AnimatorLayer& l : runtime_->layers) {
        LayerRuntime r;
        r.weight = l.defaultWeight;
        // An out-of-range default is pulled to the nearest state: 5 with three states gives 2. A
        // layer without states gets -1, which UpdateLayer skips.
        r.current.state =
            l.states.empty() ? -1 : std::clamp(l.defaultState, 0, static_cast<int>(l.states.size()) - 1);
        layers_.push_back(r);
    }
    pendingEvents_.clear();
}

void Animator::Rebind() {
    auto c = runtime_;
    auto o = override_;
    SetController(c);
    // SetController has reset the override, and ClipOf consults it, so it is put back before
    // EnsureStarted calls Bind.
    override_ = o;
    EnsureStarted();
}

// Returns null for any index out of range, including the -1 of an empty layer. The pointer refers
// into the controller, so it must not be kept across a controller change.
const AnimatorState* Animator::StateAt(int layer, int state) const {
    if (!runtime_ || layer < 0 || layer >= static_cast<int>(runtime_->layers.size())) return nullptr;
    const auto& states = runtime_->layers[static_cast<size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<size_t>(state)];
}

// Looked up on each call rather than stored, so the override is consulted every time; a slot
// without a replacement plays the state's own clip.
std::shared_ptr<AnimationClip> Animator::ClipOf(const AnimatorState& state) const {
    if (override_) {
        if (auto clip = override_->GetClip(state.slot)) return clip;
    }
    return state.clip;
}

// The result is above zero even without a usable clip, since StateInfo and ExitTimeReached divide
// by it. A state without a clip counts as one second long.
float Animator::StateLength(int layer, int state) const {
    const AnimatorState* s = StateAt(layer, state);
    const auto clip = s ? ClipOf(*s) : nullptr;
    return clip && clip->length > 0.0f ? clip->length : 1.0f;
}

bool Animator::StateLoops(int layer, int state) const {
    const AnimatorState* s = StateAt(layer, state);
    if (s == nullptr) return false;
    // The state's own setting decides when it is 0 or more; a negative value leaves the choice to
    // the clip.
    if (s->loop >= 0) return s->loop == 1;
    const auto clip = ClipOf(*s);
    return clip && clip->IsLooping();
}

float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState* s = StateAt(layer, state);
    if (s == nullptr) return 1.0f;
    float v = s->speed;
    // A negative index means no speed parameter. With one, the values multiply: speed 2 and
    // parameter 0.5 give 1.
    if (s->speedParameter >= 0 && s->speedParameter < static_cast<int>(params_.size())) {
        v *= params_[static_cast<size_t>(s->speedParameter)].f;
    }
    return v;
}

// Parameters ----------------------------------------------------------------------------------------------

Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type, const char* verb) {
    // The const overload does the lookup; casting its result back is valid because this object is
    // not const here.
    return const_cast<ParamValue*>(static_cast<const Animator*>(this)->Param(name, type, verb));
}

const Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type,
                                            const char* verb) const {
    // Starting here lets parameters be set or read before the first Update, since params_ is empty
    // until then.
    const_cast<Animator*>(this)->EnsureStarted();
    const int index = runtime_ ? runtime_->FindParameter(name) : -1;
    if (index < 0) {
        // The key prefixes keep the kinds of warning apart, so a missing parameter and a missing
        // state of the same name are both reported.
        LogOnce("p:" + std::string(name),
                Describe() + ": parameter '" + std::string(name) + "' does not exist");
        return nullptr;
    }
    const AnimatorParameter& p = runtime_->parameters[static_cast<size_t>(index)];
    // Types must match exactly, so SetBool on a trigger warns and changes nothing.
    if (p.type != type) {
        LogOnce("t:" + std::string(name), Describe() + ": " + verb + " on parameter '" + std::string(name) +
                                              "' of type " + ParameterTypeName(p.type));
        return nullptr;
    }
    // Points into params_, which a reset or controller change refills, so callers use it at once.
    return &params_[static_cast<size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetInt(std::string_view name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int, "SetInt")) p->i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetTrigger(std::string_view name) {
    // A trigger is a flag and not a counter: setting it twice before a transition uses it still
    // allows one use.
    if (auto* p = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
int Animator::GetInt(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Int, "GetInt");
    return p ? p->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
bool Animator::GetTrigger(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Trigger, "GetTrigger");
    return p && p->b;
}
// Does not start the animator, so the answer is false until Awake or a starting call has picked a
// controller.
bool Animator::HasParameter(std::string_view name) const {
    return runtime_ && runtime_->FindParameter(name) >= 0;
}

// States -------------------------------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex) const {
    stateIndex = -1;
    if (!runtime_) return -1;
    const int count = static_cast<int>(runtime_->layers.size());
    // A negative layer searches all layers in order; otherwise the loop covers just the one asked
    // for. With three layers, layer 2 runs once and layer 3 not at all, which ends in the warning
    // below.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : std::min(layer + 1, count)); ++l) {
        stateIndex = runtime_->layers[static_cast<size_t>(l)].FindState(state);
        if (stateIndex >= 0) return l;
    }
    LogOnce("s:" + std::string(state),
            Describe() + ": no state '" + std::string(state) + "'" +
                (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    EnsureStarted();
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0) return;
    // Cleared before the early return below, so playing the state that is already current also
    // resumes a held animator.
    stopped_ = false;
    LayerRuntime& r = layers_[static_cast<size_t>(l)];
    if (normalizedTime == kKeepTime && r.current.state == s && !r.inTransition) return;
    r.inTransition = false;
    r.current = {};
    r.current.state = s;
    // kKeepTime is minus infinity, so when it gets this far it fails the finite test and the state
    // starts at 0. A value of 0.5 on a 2 second state starts at 1 second.
    r.current.time = (std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * StateLength(l, s);
    r.current.prevTime = r.current.time;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    EnsureStarted();
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0) return;
    LayerRuntime& r = layers_[static_cast<size_t>(l)];
    // The blend is measured in lengths of the state being left: 0.25 of a 2 second state takes 0.5
    // seconds.
    const float seconds = std::max(0.0f, normalizedDuration) * StateLength(l, r.current.state);
    stopped_ = false;
    StartTransition(l, s, seconds, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedTimeOffset) {
    EnsureStarted();
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0) return;
    stopped_ = false;
    StartTransition(l, s, std::max(0.0f, seconds), normalizedTimeOffset);
}

void Animator::StartTransition(int layer, int destination, float duration, float normalizedOffset) {
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    // A new blend while one runs starts from whichever side weighs more.
    if (r.inTransition && r.elapsed * 2.0f >= r.duration) r.current = r.next;
    Playback next;
    next.state = destination;
    next.time = (std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f) * StateLength(layer, destination);
    next.prevTime = next.time;
    // Because a cut never sets inTransition, a running blend has a duration above zero, which
    // TransitionWeight divides by.
    if (duration <= 0.0f) {
        r.current = next;
        r.inTransition = false;
        return;
    }
    r.next = next;
    r.inTransition = true;
    r.elapsed = 0.0f;
    r.duration = duration;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureStarted();
    // layers_ is empty while there is no controller, so this check also protects StateInfo, which
    // uses runtime_ without testing it.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return StateInfo(layer, &layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    return StateInfo(layer, r.inTransition ? &r.next : nullptr);
}

AnimatorStateInfo Animator::StateInfo(int layer, const Playback* playback) const {
    AnimatorStateInfo info;
    info.layerName = runtime_->layers[static_cast<size_t>(layer)].name;
    if (playback == nullptr) return info;
    if (const AnimatorState* s = StateAt(layer, playback->state)) {
        const float length = StateLength(layer, playback->state);
        info.name = s->name;
        info.length = length;
        // Time is not wrapped: 3 seconds into a 2 second state gives 1.5.
        info.normalizedTime = playback->time / length;
        info.speed = StateSpeed(layer, playback->state);
        info.loop = StateLoops(layer, playback->state);
    }
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<size_t>(layer)].inTransition;
}

float Animator::TransitionWeight(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    return std::clamp(r.elapsed / r.duration, 0.0f, 1.0f);
}

bool Animator::HasState(int layer, std::string_view state) const {
    return runtime_ && layer >= 0 && layer < static_cast<int>(runtime_->layers.size()) &&
           runtime_->layers[static_cast<size_t>(layer)].FindState(state) >= 0;
}

int Animator::layerCount() const {
    return runtime_ ? static_cast<int>(runtime_->layers.size()) : 0;
}

float Animator::GetLayerWeight(int layer) const {
    // The base layer reports full weight whatever its default, and SetLayerWeight ignores it to
    // match.
    if (layer == 0) return 1.0f;
    return layer > 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)].weight
                                                                 : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureStarted();
    if (layer > 0 && layer < static_cast<int>(layers_.size())) {
        layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
    }
}

// Update -------------------------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // Every condition must hold, and an empty list holds at once, which leaves the decision to the
    // exit time if there is one.
    for (const AnimatorCondition& c : t.conditions) {
        // The index is used unchecked, so a condition must name a parameter of this controller.
        const ParamValue& v = params_[static_cast<size_t>(c.parameter)];
        const AnimatorParameterType type = runtime_->parameters[static_cast<size_t>(c.parameter)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        // If and IfNot read the flag that bools and triggers share. Equals and NotEqual compare
        // integers after cutting the threshold's fraction, so 2.9 is compared as 2.
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Below 1 on a looping state the exit time comes round every loop; otherwise it holds once reached.
bool Animator::ExitTimeReached(int layer, const Playback& p, const AnimatorTransition& t) const {
    const float length = StateLength(layer, p.state);
    const float n1 = p.time / length;
    // An exit time of 1 or more counts from the start of the state: 1.5 holds from the middle of
    // the second loop on.
    if (t.exitTime >= 1.0f || !StateLoops(layer, p.state)) return n1 >= t.exitTime;
    const float n0 = p.prevTime / length;
    // First exit point exitTime + k (k >= 0) after n0.
    const float k = std::max(0.0f, std::floor(n0 - t.exitTime) + 1.0f);
    // With exit time 0.75, a step from 1.6 to 1.8 has k = 1 and passes 1.75, so it exits. A step
    // from 1.8 to 1.9 has k = 2 and must wait for 2.75.
    return t.exitTime + k <= n1;
}

void Animator::UpdateLayer(int layer, float dt) {
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    if (r.current.state < 0) return;
    // The old time is saved before the step because the exit test and event collection both work
    // on the span between the two.
    r.current.prevTime = r.current.time;
    r.current.time += dt * StateSpeed(layer, r.current.state);
    CollectEvents(layer, r.current);
    // Cleared only after events were collected, so those at the exact start time are due once.
    r.current.fresh = false;
    // While a blend runs both sides advance at their own state speeds and no transitions are
    // checked, so only Play or a cross-fade can interrupt it.
    if (r.inTransition) {
        r.next.prevTime = r.next.time;
        r.next.time += dt * StateSpeed(layer, r.next.state);
        CollectEvents(layer, r.next);
        r.next.fresh = false;
        r.elapsed += dt;
        if (r.elapsed < r.duration) return;
        r.current = r.next;
        r.inTransition = false;
        return;  // the new state's transitions are checked from the next update on
    }

    const AnimatorLayer& def = runtime_->layers[static_cast<size_t>(layer)];
    const AnimatorTransition* chosen = nullptr;
    // Any-state transitions come before the state's own, and within each list the first match
    // wins, so order in the controller is priority.
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Without this, a condition that stays true would keep restarting the state it leads to.
        if (!t.canTransitionToSelf && t.destination == r.current.state) continue;
        if (t.hasExitTime && !ExitTimeReached(layer, r.current, t)) continue;
        if (ConditionsHold(t)) {
            chosen = &t;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const AnimatorTransition& t : def.states[static_cast<size_t>(r.current.state)].transitions) {
            if (t.hasExitTime && !ExitTimeReached(layer, r.current, t)) continue;
            if (ConditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (chosen == nullptr) return;
    // Only the triggers of the chosen transition are used up. Layers update in order and share the
    // parameters, so a trigger taken on layer 0 is already gone when layer 1 checks it.
    for (const AnimatorCondition& c : chosen->conditions) {
        if (runtime_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            params_[static_cast<size_t>(c.parameter)].b = false;  // used up by this transition
        }
    }
    const float seconds =
        chosen->fixedDuration ? chosen->duration : chosen->duration * StateLength(layer, r.current.state);
    StartTransition(layer, chosen->destination, seconds, chosen->offset);
    // A cut starts the new state now: its events at the start time fire in this update.
    if (!r.inTransition) {
        CollectEvents(layer, r.current);
        r.current.fresh = false;
    }
}

// The pose is sampled after all layers have moved, and events fire last, once the pose has been
// written. A stopped animator skips the time step but still samples and writes, so its held pose
// is applied on each update.
void Animator::Update(float dt) {
    EnsureStarted();
    if (!runtime_) return;
    if (!stopped_) {
        const float step = dt * speed;
        for (int l = 0; l < static_cast<int>(layers_.size()); ++l)
            UpdateLayer(l, step);
    }
    SamplePose();
    WritePose();
    FireEvents();
}

}  // namespace engine

namespace engine {
namespace {

std::shared_ptr<AnimationClip> LoadClipAsset(AssetRequest& r) {
    auto clip = AnimationClip::LoadFile(r.fullPath, r.path);
    if (!clip) r.error = "not a readable clip file";
    return clip;
}

std::shared_ptr<AnimatorController> LoadControllerAsset(AssetRequest& r) {
    std::ifstream in(r.fullPath, std::ios::binary);
    if (!in) {
        r.error = "cannot open the file";
        return nullptr;
    }
    // Exceptions are turned off here, so bad input yields a discarded value, which is tested next.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        r.error = "not valid JSON";
        return nullptr;
    }
    // Clips named by the controller are loaded through AssetLoaders, and so by LoadClipAsset
    // above.
    auto c = AnimatorController::FromJson(json, r.path, [](const std::string& path) {
        std::string error;
        return AssetLoaders::Load<AnimationClip>(path, error);
    });
    if (!c) r.error = "not a controller";
    return c;
}

// The initialiser exists for its side effect of registering both loaders at static initialisation.
// Loading a controller relies on the clip loader being registered too.
[[maybe_unused]] const bool kLoadersRegistered = [] {
    AssetLoaders::Register<AnimationClip>(LoadClipAsset);
    AssetLoaders::Register<AnimatorController>(LoadControllerAsset);
    return true;
}();

}  // namespace

// Only authored settings are listed; states, times and parameter values are not reflected.
REFLECT(Animator, FIELD(controller), FIELD(avatar), FIELD(speed), FIELD(updateMode),
        FIELD(keepAnimatorStateOnDisable));

}  // namespace engine
