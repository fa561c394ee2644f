#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into AnimatorController::parameters
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    float duration = 0.0f;  // cross-fade length: seconds when fixedDuration, else source-state lengths
    bool fixedDuration = true;
    float offset = 0.0f;              // normalised start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null plays nothing for a length of 1 s
    std::string slot;                     // override key: the clip's name unless given
    float speed = 1.0f;
    int speedParameter = -1;                      // float parameter multiplying speed, or -1
    int loop = -1;                                // -1 follows the clip, 0 plays once, 1 loops
    std::vector<AnimatorTransition> transitions;  // checked in order
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;  // later layers override earlier ones by their weight
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the state's own

    int FindState(std::string_view name) const;
};

// The authored state machine of an Animator, shared by every animator that uses it. File form (JSON):
//   {"parameters": [{"name": "Speed", "type": "Float", "default": 1}, {"name": "Appear", "type": "Trigger"}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "anim/idle.json", "speed": 1, "loop": true, "slot": "Idle",
//                  "speedParameter": "Speed"}],
//      "anyStateTransitions": [{"to": "Win", "conditions": [{"parameter": "Win", "mode": "If"}]}],
//      "transitions": [{"from": "Idle", "to": "Left", "hasExitTime": false, "exitTime": 0.9,
//                       "duration": 0.25, "fixedDuration": true, "offset": 0,
//                       "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]}]}]}
// "clip" is a content path or an inline clip object. A layer without "layers" may be given at the top level.
// Entries that name a missing state, parameter or clip are dropped with a log line naming the file.
class AnimatorController {
public:
    std::string sourcePath;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;

    // loadClip maps a clip path to a clip (null when missing; the controller then logs the path).
    using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json,
                                                        const std::string& sourceName,
                                                        const ClipLoader& loadClip);
};

// A controller with some clips replaced by slot name (the state's slot, normally its clip's name).
class AnimatorOverrideController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base)
        : base_(std::move(base)) {}

    const std::shared_ptr<const AnimatorController>& Base() const { return base_; }
    // A null clip removes the override.
    void SetClip(const std::string& slot, std::shared_ptr<AnimationClip> clip);
    // The override for slot, or null.
    std::shared_ptr<AnimationClip> GetClip(std::string_view slot) const;
    // Grows on every change, so animators can notice.
    int Version() const { return version_; }

private:
    std::shared_ptr<const AnimatorController> base_;
    std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> overrides_;
    int version_ = 0;
};

}  // namespace engine
