#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per second); an infinite tangent makes the segment
// next to it a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// How a curve continues before its first and after its last key.
enum class CurveWrapMode {
    Clamp,     // hold the end value (also what "Once" and "ClampForever" mean for a curve)
    Loop,      // repeat the key range
    PingPong,  // repeat the key range, every other pass backwards
};

// A keyframed float function: cubic Hermite between neighbouring keys, using the left key's out-tangent and
// the right key's in-tangent, both scaled by the segment length.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line through (t0, v0) and (t1, v1); both tangents are the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // S-shaped ease from (t0, v0) to (t1, v1) with flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    // 0 for an empty curve, the key's value for a single key.
    float Evaluate(float time) const;

    // Inserts a key keeping the keys sorted by time; returns its index, or -1 when a key already sits at
    // exactly that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    // Time of the first and last key (0 when empty).
    float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

private:
    float EvaluateInside(float time) const;

    std::vector<Keyframe> keys_;
};

class ReadContext;
class CloneContext;
template <class T, class Enable>
struct FieldTraits;

// Lets components hold an AnimationCurve as an authored field (JSON as CurveFromJson reads it).
template <>
struct FieldTraits<AnimationCurve, void> {
    static bool Read(AnimationCurve& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(AnimationCurve& copy, const AnimationCurve& original, CloneContext&) {
        copy = original;
    }
};

// Reads a curve from JSON. Accepted forms: an array of keys, or an object
// {"keys": [...], "preWrapMode": "Clamp"|"Loop"|"PingPong", "postWrapMode": ...}. A key is an object
// {"time", "value", "inTangent", "outTangent"} (tangents default 0) or an array [time, value, in, out].
// Tangents may be the text "inf", "-inf", "Infinity" or "-Infinity". Keys are sorted by time.
// On bad input returns false and sets *error (when given) to a short reason; out is left unchanged.
bool CurveFromJson(const nlohmann::json& json, AnimationCurve& out, std::string* error = nullptr);
// Writes the object form; infinite tangents as "inf"/"-inf".
void CurveToJson(const AnimationCurve& curve, nlohmann::json& out);

}  // namespace engine
