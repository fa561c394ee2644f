/*
 * Evaluates keyframed curves and converts them to and from JSON. Evaluation relies on the keys
 * being sorted by time, which construction and insertion both maintain. A time outside the key
 * range is first held or folded back by the wrap mode, then a binary search finds the segment to
 * interpolate. Reading gathers everything in local values and replaces the caller's curve only
 * when the whole input is good. Writing produces a form the reader accepts, with infinite tangents
 * as text.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Maps t into 0 up to but not including length, which must be above zero. Rounding down rather
// than towards zero makes negative times work: -0.25 with length 1 gives 0.75. The two guards
// catch rounding, as when a tiny negative t comes out as exactly length.
float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    if (r < 0.0f) r = 0.0f;
    if (r >= length) r = 0.0f;
    return r;
}

// Folds a repeat of twice the length around its middle. With length 1, 1.25 gives 0.75 on the way
// back, and -0.25 repeats to 1.75 and gives 0.25.
float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given. Such a pair makes a jump, and
    // evaluating at exactly that time gives the later key's value.
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two equal times would divide by zero, so the slope falls back to 0. From (0, 0) to (2, 10)
    // it is 5.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one, so a key at the same time can only be at
    // this spot. Adding 0.5 between keys at 0 and 1 returns index 1, and the indices of later keys
    // go up by one.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN must be caught here: it compares false with both ends of the range and would reach the
    // segment search.
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float range = end - start;
    if (time < start) {
        // Keys that all share one time leave a range of zero, which the folding would divide by,
        // so the end value is held whatever the mode.
        if (preWrapMode == CurveWrapMode::Clamp || !(range > 0.0f)) return keys_.front().value;
        time = start + (preWrapMode == CurveWrapMode::Loop ? Repeat(time - start, range)
                                                           : PingPong(time - start, range));
    } else if (time > end) {
        if (postWrapMode == CurveWrapMode::Clamp || !(range > 0.0f)) return keys_.back().value;
        // Folding is relative to the first key, as the range need not start at 0. With keys from 1
        // to 3, time 3.5 becomes 1.5 when looping and 2.5 when going back and forth.
        time = start + (postWrapMode == CurveWrapMode::Loop ? Repeat(time - start, range)
                                                            : PingPong(time - start, range));
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // The last key has no right neighbour. Returning here guarantees that the search below finds a
    // key to dereference.
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after time; the segment is [right - 1, right].
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    if (right == keys_.begin()) return keys_.front().value;
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // An infinite tangent on either side of the segment holds the left value until the right key's
    // time is reached. It must not enter the formula, where infinity times a zero weight gives
    // NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per second, but s runs from 0 to 1 over the segment, so they are scaled
    // by its duration.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // At s = 0 only the first weight is nonzero and at s = 1 only the third, so the curve passes
    // through both keys. For keys (0, 0) and (2, 10) with slopes of 5, time 1 gives s = 0.5 and
    // weights 0.5, 0.125, 0.5 and -0.125. The scaled tangents are both 10 and cancel, leaving 5.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

namespace {

// JSON has no literal for infinity, so it is accepted as text. Callers that need a finite number
// must check for it themselves. On failure out is unchanged.
bool ReadNumber(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "Infinity" || s == "+inf") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (s == "-inf" || s == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

bool ReadWrap(const nlohmann::json& j, CurveWrapMode& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Clamp" || s == "ClampForever" || s == "Once" || s == "Default") {
            out = CurveWrapMode::Clamp;
        } else if (s == "Loop") {
            out = CurveWrapMode::Loop;
        } else if (s == "PingPong") {
            out = CurveWrapMode::PingPong;
        } else {
            return false;
        }
        return true;
    }
    // Only whole numbers are taken as a mode, so 2.0 is refused.
    if (j.is_number_integer()) {
        // Wrap numbers as stored in authored data: 0 default, 1 once/clamp, 2 loop, 4 ping-pong, 8 clamp
        // forever.
        switch (j.get<int>()) {
            case 0:
            case 1:
            case 8:
                out = CurveWrapMode::Clamp;
                return true;
            case 2:
                out = CurveWrapMode::Loop;
                return true;
            case 4:
                out = CurveWrapMode::PingPong;
                return true;
            default:
                return false;
        }
    }
    return false;
}

// On failure the key may be partly filled, so the caller must discard it; why then holds the
// reason.
bool ReadKey(const nlohmann::json& j, Keyframe& key, std::string& why) {
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > 4) {
            why = "a key array needs 2 to 4 numbers";
            return false;
        }
        // The pointers follow the order of the array form. Elements left out keep the key's
        // defaults, so [0.5, 1] has flat tangents.
        float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (size_t i = 0; i < j.size(); ++i) {
            // Time and value, the first two elements, must be finite; the tangents after them may
            // be infinite to make a step.
            if (!ReadNumber(j[i], *fields[i]) || (i < 2 && !std::isfinite(*fields[i]))) {
                why = "a key holds something other than a number";
                return false;
            }
        }
        return true;
    }
    if (!j.is_object()) {
        why = "a key must be an object or an array";
        return false;
    }
    const auto time = j.find("time");
    const auto value = j.find("value");
    if (time == j.end() || value == j.end() || !ReadNumber(*time, key.time) ||
        !ReadNumber(*value, key.value) || !std::isfinite(key.time) || !std::isfinite(key.value)) {
        why = "a key needs a finite time and value";
        return false;
    }
    for (auto [name, field] :
         {std::pair{"inTangent", &key.inTangent}, std::pair{"outTangent", &key.outTangent}}) {
        // A missing tangent keeps its default of 0, but one that is present and unreadable fails
        // the key.
        const auto it = j.find(name);
        if (it != j.end() && !ReadNumber(*it, *field)) {
            why = std::string("bad ") + name;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CurveFromJson(const nlohmann::json& json, AnimationCurve& out, std::string* error) {
    std::string why;
    // Starts at the document itself for the bare array form and is redirected to the "keys" member
    // for the object form. It points into json, so the array is not copied.
    const nlohmann::json* keys = &json;
    CurveWrapMode pre = CurveWrapMode::Clamp;
    CurveWrapMode post = CurveWrapMode::Clamp;
    if (json.is_object()) {
        const auto it = json.find("keys");
        if (it == json.end()) {
            why = "a curve object needs \"keys\"";
        } else {
            keys = &*it;
        }
        for (auto [name, mode] : {std::pair{"preWrapMode", &pre}, std::pair{"postWrapMode", &post}}) {
            const auto w = json.find(name);
            // Testing for an empty reason first keeps the earliest problem as the one reported.
            if (why.empty() && w != json.end() && !ReadWrap(*w, *mode)) why = std::string("bad ") + name;
        }
    }
    if (why.empty() && !keys->is_array()) why = "a curve must be an array of keys";
    std::vector<Keyframe> parsed;
    if (why.empty()) {
        parsed.reserve(keys->size());
        for (const auto& k : *keys) {
            Keyframe key;
            // One bad key ends the reading and, through the reason it sets, rejects the whole
            // curve.
            if (!ReadKey(k, key, why)) break;
            parsed.push_back(key);
        }
    }
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    // The first write to out comes after every check. The modes must be set after this assignment,
    // which replaces the whole curve and resets them to Clamp; the constructor also sorts the
    // keys.
    out = AnimationCurve(std::move(parsed));
    out.preWrapMode = pre;
    out.postWrapMode = post;
    return true;
}

void CurveToJson(const AnimationCurve& curve, nlohmann::json& out) {
    // Infinite tangents are written as text that ReadNumber turns back into infinity.
    auto number = [](float v) -> nlohmann::json {
        if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
        return v;
    };
    // These names are among those ReadWrap accepts, so a written mode reads back the same.
    auto wrap = [](CurveWrapMode m) {
        return m == CurveWrapMode::Loop ? "Loop" : m == CurveWrapMode::PingPong ? "PingPong" : "Clamp";
    };
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : curve.keys()) {
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", number(k.inTangent)},
                        {"outTangent", number(k.outTangent)}});
    }
    // The assignment replaces whatever out held before. An empty curve gives an empty "keys"
    // array, which reads back as an empty curve.
    out = {{"keys", std::move(keys)},
           {"preWrapMode", wrap(curve.preWrapMode)},
           {"postWrapMode", wrap(curve.postWrapMode)}};
}

}  // namespace engine
