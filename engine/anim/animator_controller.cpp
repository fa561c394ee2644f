/*
 * Turns the JSON form of an animation state machine into an AnimatorController in which names have
 * become indices, and keeps the per-slot clip replacements of an override controller. FromJson
 * hands one Parser the parameters first and then each layer; a layer reads its states before its
 * transitions. That order matters, because a name is looked up among what has been read so far and
 * stored as a position in a vector. Errors are local: a bad entry is logged or skipped and reading
 * goes on, and only a root that is not an object gives null.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

using nlohmann::json;

// A missing key and a value of the wrong type are treated alike: the fallback is returned and
// nothing is logged. Callers that need the value test the result, as Parameters does with an empty
// name.
std::string StringOr(const json& j, const char* key, std::string fallback = {}) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Integers count as numbers too, so 1 and 1.0 in the file read the same, while a quoted "1" gives
// the fallback.
float FloatOr(const json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

bool BoolOr(const json& j, const char* key, bool fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Matching is exact and case-sensitive, so "float" fails. On failure out keeps its earlier value,
// so the caller has to test the result.
bool ParseType(const std::string& s, AnimatorParameterType& out) {
    if (s == "Float") {
        out = AnimatorParameterType::Float;
    } else if (s == "Int") {
        out = AnimatorParameterType::Int;
    } else if (s == "Bool") {
        out = AnimatorParameterType::Bool;
    } else if (s == "Trigger") {
        out = AnimatorParameterType::Trigger;
    } else {
        return false;
    }
    return true;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [name, mode] : kModes) {
        if (s == name) {
            out = mode;
            return true;
        }
    }
    return false;
}

// Holds what a single FromJson call needs for logging and clip loading. Both members are
// references to that call's arguments, so a Parser must not outlive them.
class Parser {
public:
    Parser(const std::string& source, const AnimatorController::ClipLoader& loadClip)
        : source_(source), loadClip_(loadClip) {}

    // Fills c.parameters, whose positions become the indices stored in conditions and in
    // speedParameter. It therefore has to run before Layer, and the order must not change
    // afterwards.
    void Parameters(const json& list, AnimatorController& c) {
        if (!list.is_array()) return;
        for (const auto& p : list) {
            AnimatorParameter param;
            // A list entry that is not an object gets an empty name, so the check below rejects it
            // with the same message as a nameless one.
            param.name = p.is_object() ? StringOr(p, "name") : std::string();
            if (param.name.empty() || !ParseType(StringOr(p, "type"), param.type)) {
                Log::Error(
                    "Animator controller {}: parameter '{}' skipped: needs a name and a type "
                    "(Float, Int, Bool, Trigger)",
                    source_, param.name);
                continue;
            }
            // The first of two parameters with the same name wins. The later one is dropped whole,
            // including its type and default.
            if (c.FindParameter(param.name) >= 0) {
                Log::Error("Animator controller {}: parameter '{}' given twice", source_, param.name);
                continue;
            }
            if (const auto d = p.find("default"); d != p.end()) {
                // A boolean default sets only the bool field; the numeric defaults stay 0.
                if (d->is_boolean()) param.defaultBool = d->get<bool>();
                // A number fills all three fields whatever the declared type: 2.7 gives
                // defaultFloat 2.7, defaultInt 2 (cut towards zero) and defaultBool true.
                if (d->is_number()) {
                    param.defaultFloat = d->get<float>();
                    param.defaultInt = static_cast<int>(d->get<double>());
                    param.defaultBool = d->get<double>() != 0.0;
                }
            }
            c.parameters.push_back(std::move(param));
        }
    }

    // Builds the layer in a local and appends it at the end, so until then c.layers.size() is the
    // index this layer will get. The default name and the weight rule rely on that.
    void Layer(const json& j, AnimatorController& c) {
        AnimatorLayer layer;
        // Unnamed layers are called "Base Layer", "Layer 1", "Layer 2" and so on by position.
        layer.name =
            StringOr(j, "name", c.layers.empty() ? "Base Layer" : "Layer " + std::to_string(c.layers.size()));
        // The first layer gets weight 1 even if the file gives another, since there is nothing
        // beneath it to blend with. SamplePose treats layer 0 the same way.
        layer.defaultWeight = c.layers.empty() ? 1.0f : FloatOr(j, "weight", 1.0f);
        // States come before everything else in the layer, because the default state and both
        // transition lists are resolved with FindState on the finished list.
        if (const auto states = j.find("states"); states != j.end() && states->is_array()) {
            for (const auto& s : *states)
                State(s, layer, c);
        }
        // The layer is kept even when empty: dropping it would shift the index of the layers after
        // it.
        if (layer.states.empty()) {
            Log::Error("Animator controller {}: layer '{}' has no states", source_, layer.name);
        }
        const std::string defaultName = StringOr(j, "defaultState");
        // Without a usable defaultState the index stays 0, the first state that was accepted,
        // which need not be the first one listed.
        if (!defaultName.empty()) {
            const int index = layer.FindState(defaultName);
            if (index < 0) {
                Log::Error("Animator controller {}: default state '{}' does not exist; using the first state",
                           source_, defaultName);
            } else {
                layer.defaultState = index;
            }
        }
        // Accepted transitions keep their file order, and that order is their priority when they
        // are checked.
        if (const auto any = j.find("anyStateTransitions"); any != j.end() && any->is_array()) {
            for (const auto& t : *any) {
                AnimatorTransition tr;
                if (Transition(t, layer, c, tr)) layer.anyStateTransitions.push_back(std::move(tr));
            }
        }
        if (const auto list = j.find("transitions"); list != j.end() && list->is_array()) {
            for (const auto& t : *list) {
                const std::string from = t.is_object() ? StringOr(t, "from") : std::string();
                // A missing or empty "from" finds nothing, because State never admits a state
                // without a name.
                const int source = layer.FindState(from);
                if (source < 0) {
                    Log::Error("Animator controller {}: transition from missing state '{}' ignored", source_,
                               from);
                    continue;
                }
                AnimatorTransition tr;
                if (Transition(t, layer, c, tr)) {
                    layer.states[static_cast<size_t>(source)].transitions.push_back(std::move(tr));
                }
            }
        }
        c.layers.push_back(std::move(layer));
    }

private:
    // Appends one state to the layer. Only a missing or repeated name rejects it; a clip or speed
    // parameter that can't be resolved is logged and the state stays, so transitions to it still
    // work.
    void State(const json& s, AnimatorLayer& layer, const AnimatorController& c) {
        AnimatorState state;
        state.name = s.is_object() ? StringOr(s, "name") : std::string();
        if (state.name.empty() || layer.FindState(state.name) >= 0) {
            Log::Error("Animator controller {}: state skipped: {}", source_,
                       state.name.empty() ? "no name" : "name '" + state.name + "' given twice");
            return;
        }
        if (const auto clip = s.find("clip"); clip != s.end()) {
            if (clip->is_string()) {
                // An empty loader is allowed: any clip path then counts as missing and leaves the
                // clip null.
                state.clip = loadClip_ ? loadClip_(clip->get<std::string>()) : nullptr;
                if (!state.clip) {
                    Log::Error("Animator controller {}: state '{}' names missing clip '{}'", source_,
                               state.name, clip->get<std::string>());
                }
            } else if (clip->is_object()) {
                // An inline clip has no path of its own, so it is given the controller's source
                // plus the state name, such as "hero.json#Idle".
                state.clip = AnimationClip::FromJson(*clip, source_ + "#" + state.name);
            }
        }
        // This has to follow the clip loading, since the default slot is the clip's name. A state
        // without a clip falls back to its own name, so an override can still supply one.
        state.slot = StringOr(s, "slot", state.clip ? state.clip->name : state.name);
        state.speed = FloatOr(s, "speed", 1.0f);
        // The bool becomes 1 or 0. If the key is absent the field keeps -1, which is why BoolOr
        // can't be used here.
        if (const auto loop = s.find("loop"); loop != s.end() && loop->is_boolean())
            state.loop = loop->get<bool>();
        if (const std::string name = StringOr(s, "speedParameter"); !name.empty()) {
            const int index = c.FindParameter(name);
            // The type is tested as well as the name: an Int parameter called "Speed" is refused,
            // and speedParameter stays -1.
            if (index < 0 || c.parameters[static_cast<size_t>(index)].type != AnimatorParameterType::Float) {
                Log::Error("Animator controller {}: state '{}' names missing float parameter '{}'", source_,
                           state.name, name);
            } else {
                state.speedParameter = index;
            }
        }
        layer.states.push_back(std::move(state));
    }

    // Fills tr and returns true if the transition can be used. On false tr may be half filled, so
    // callers must discard it. All states of the layer and all parameters must have been read by
    // now, or valid names would be reported as missing.
    bool Transition(const json& t, const AnimatorLayer& layer, const AnimatorController& c,
                    AnimatorTransition& tr) {
        if (!t.is_object()) return false;
        const std::string to = StringOr(t, "to");
        tr.destination = layer.FindState(to);
        if (tr.destination < 0) {
            Log::Error("Animator controller {}: transition to missing state '{}' ignored", source_, to);
            return false;
        }
        tr.hasExitTime = BoolOr(t, "hasExitTime", false);
        tr.exitTime = FloatOr(t, "exitTime", 1.0f);
        // A negative duration is raised to 0, so later code can count on a length of at least
        // zero.
        tr.duration = std::max(0.0f, FloatOr(t, "duration", 0.0f));
        tr.fixedDuration = BoolOr(t, "fixedDuration", true);
        tr.offset = FloatOr(t, "offset", 0.0f);
        tr.canTransitionToSelf = BoolOr(t, "canTransitionToSelf", true);
        if (const auto conds = t.find("conditions"); conds != t.end() && conds->is_array()) {
            // One bad condition rejects the whole transition. Leaving out just that condition
            // would make a transition that no longer asks for what was authored.
            for (const auto& cj : *conds) {
                AnimatorCondition cond;
                const std::string name = cj.is_object() ? StringOr(cj, "parameter") : std::string();
                cond.parameter = c.FindParameter(name);
                if (cond.parameter < 0) {
                    Log::Error(
                        "Animator controller {}: transition to '{}' names missing parameter '{}'; "
                        "transition ignored",
                        source_, to, name);
                    return false;
                }
                const auto& param = c.parameters[static_cast<size_t>(cond.parameter)];
                const bool isFlag =
                    param.type == AnimatorParameterType::Bool || param.type == AnimatorParameterType::Trigger;
                // A condition without a mode means If, which fits only Bool and Trigger. On a
                // Float or Int parameter it therefore fails the type check below.
                if (!cj.contains("mode")) {
                    cond.mode = AnimatorConditionMode::If;
                } else if (!ParseMode(StringOr(cj, "mode"), cond.mode)) {
                    Log::Error(
                        "Animator controller {}: transition to '{}' has an unknown condition mode; "
                        "transition ignored",
                        source_, to);
                    return false;
                }
                const bool flagMode =
                    cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
                // Bool and Trigger take only If and IfNot; Int takes the four comparisons; Float
                // takes only Greater and Less, as exact equality is unreliable on floats. For
                // example, {"parameter": "Speed", "mode": "Equals"} passes for an Int and is
                // rejected for a Float.
                if (flagMode != isFlag || (param.type == AnimatorParameterType::Float &&
                                           (cond.mode == AnimatorConditionMode::Equals ||
                                            cond.mode == AnimatorConditionMode::NotEqual))) {
                    Log::Error(
                        "Animator controller {}: condition on '{}' does not fit its type; transition ignored",
                        source_, name);
                    return false;
                }
                cond.threshold = FloatOr(cj, "threshold", 0.0f);
                tr.conditions.push_back(cond);
            }
        }
        // Such a transition would have nothing to say when it should start. A "conditions" value
        // that is not an array also counts as no conditions.
        if (!tr.hasExitTime && tr.conditions.empty()) {
            Log::Error(
                "Animator controller {}: transition to '{}' has neither conditions nor exit time; ignored",
                source_, to);
            return false;
        }
        return true;
    }

    const std::string& source_;
    const AnimatorController::ClipLoader& loadClip_;
};

}  // namespace

// A linear search giving the index that transitions store, or -1. Reordering or removing states
// afterwards would make the stored indices point at the wrong ones.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

// The result is non-null for any JSON object, even one that yields no parameters or states, so
// callers can't take a non-null result as proof that everything was read.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 const std::string& sourceName,
                                                                 const ClipLoader& loadClip) {
    if (!j.is_object()) {
        Log::Error("Animator controller {}: not a JSON object", sourceName);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->sourcePath = sourceName;
    Parser parser(sourceName, loadClip);
    // Parameters go first: read after the layers, they would make each condition and
    // speedParameter fail its lookup.
    if (const auto p = j.find("parameters"); p != j.end()) parser.Parameters(*p, *c);
    if (const auto layers = j.find("layers"); layers != j.end() && layers->is_array()) {
        for (const auto& l : *layers) {
            if (l.is_object()) parser.Layer(l, *c);
        }
    } else {
        // Without a "layers" array the root object itself is read as the one layer, with its
        // "states" and "transitions" beside "parameters".
        parser.Layer(j, *c);
    }
    return c;
}

void AnimatorOverrideController::SetClip(const std::string& slot, std::shared_ptr<AnimationClip> clip) {
    if (clip) {
        overrides_[slot] = std::move(clip);
    } else {
        overrides_.erase(slot);
    }
    // The version grows even when the call changes nothing, such as removing a slot that had no
    // override. A reader should compare for inequality with the value it last saw.
    ++version_;
}

// The map's transparent comparison lets a string_view be looked up without building a string.
std::shared_ptr<AnimationClip> AnimatorOverrideController::GetClip(std::string_view slot) const {
    const auto it = overrides_.find(slot);
    return it == overrides_.end() ? nullptr : it->second;
}

}  // namespace engine
