#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"

namespace engine {

// How a clip's time continues past its length when it plays on its own.
enum class ClipWrapMode {
    Once,          // stops at the end (holds the last pose)
    Loop,          // starts again
    PingPong,      // plays back and forth
    ClampForever,  // holds the last pose (as Once)
};

// What one curve of a clip drives: the object at a path below the animator's object ("" is that object,
// "Hips/Spine" a descendant) and a property of it. Properties:
//   localPosition.x|y|z, localEulerAngles.x|y|z (also localRotation.x|y|z, Euler degrees), localScale.x|y|z,
//   m_IsActive (the object's active flag: on at values >= 0.5),
//   or, with a component type, a property of that component: one registered with AnimationProperties,
//   else a reflected float, int or bool field of that name.
struct CurveBinding {
    std::string path;
    std::string component;  // registered type name; "" for the transform and the active flag
    std::string property;
    AnimationCurve curve;
};

// A call of a method by name on the animator's object when playback passes time.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    // The method's parameter type picks one (bool takes int != 0); a missing one passes 0 or "".
    std::optional<int> intParameter;
    std::optional<float> floatParameter;
    std::optional<std::string> stringParameter;
};

class AnimationClip {
public:
    std::string name;
    std::string sourcePath;  // file it came from, for log lines ("" when made in code)
    float length = 0.0f;     // seconds
    float frameRate = 60.0f;
    ClipWrapMode wrapMode = ClipWrapMode::Once;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    bool IsLooping() const { return wrapMode == ClipWrapMode::Loop || wrapMode == ClipWrapMode::PingPong; }
    // Adds a curve (length grows to its last key).
    void SetCurve(std::string path, std::string component, std::string property, AnimationCurve curve);
    void AddEvent(AnimationEvent event);

    // Reads the clip file form:
    //   {"name": "Appear", "length": 1.0, "frameRate": 60, "wrapMode":
    //   "Once"|"Loop"|"PingPong"|"ClampForever",
    //    "curves": [{"path": "Star", "component": "", "property": "localScale.x", "keys": <curve>}],
    //    "events": [{"time": 0.5, "function": "LaunchNextStar", "intParameter": 2}]}
    // "length" defaults to the last key or event time; "name" to the file's stem. Bad entries are skipped
    // with a log line naming sourceName; a wholly unreadable clip gives null.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& sourceName);
    // Loads a clip file (full path); null with a log line on failure.
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& fullPath,
                                                   const std::string& contentPath);
};

}  // namespace engine
