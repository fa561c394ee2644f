/*
 * Reads the camera settings records from JSON objects, one key at a time. Each Read copies the
 * current record, has ReadRecord run a table of setters bound to that copy, and assigns the copy
 * back only on success, so a failed read leaves the caller's record as it was.
 */
#include "engine/camera/camera_field_traits.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Setter = std::function<bool(const nlohmann::json&, ReadContext&)>;

// The setter holds a reference, so it must not outlive the field; the tables built below last only
// for the ReadRecord call.
template <class F>
Setter Into(F& field) {
    return
        [&field](const nlohmann::json& j, ReadContext& ctx) { return FieldTraits<F>::Read(field, j, ctx); };
}

// Stops at the first bad key, by which time setters for earlier keys have already written to their
// fields; callers therefore bind the setters to a scratch copy.
bool ReadRecord(const nlohmann::json& json, ReadContext& ctx, const std::map<std::string, Setter>& keys) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        const auto it = keys.find(key);
        if (it == keys.end()) {
            ctx.error = "unknown key '" + key + "'";
            return false;
        }
        if (!it->second(value, ctx)) {
            // Puts the key before the reason left by the field's reader, so the message tells
            // which setting failed.
            ctx.error = key + ": " + ctx.error;
            return false;
        }
    }
    return true;
}

}  // namespace

bool FieldTraits<CameraLens>::Read(CameraLens& v, const nlohmann::json& json, ReadContext& ctx) {
    CameraLens r = v;
    if (!ReadRecord(json, ctx,
                    {{"fieldOfView", Into(r.fieldOfView)},
                     {"nearClipPlane", Into(r.nearClipPlane)},
                     {"farClipPlane", Into(r.farClipPlane)}}))
        return false;
    v = r;
    return true;
}

bool FieldTraits<FollowStage>::Read(FollowStage& v, const nlohmann::json& json, ReadContext& ctx) {
    FollowStage r = v;
    if (!ReadRecord(json, ctx,
                    {{"followOffset", Into(r.followOffset)},
                     {"xDamping", Into(r.xDamping)},
                     {"yDamping", Into(r.yDamping)},
                     {"zDamping", Into(r.zDamping)}}))
        return false;
    v = r;
    return true;
}

bool FieldTraits<AimStage>::Read(AimStage& v, const nlohmann::json& json, ReadContext& ctx) {
    AimStage r = v;
    if (!ReadRecord(json, ctx,
                    {{"trackedObjectOffset", Into(r.trackedObjectOffset)},
                     {"horizontalDamping", Into(r.horizontalDamping)},
                     {"verticalDamping", Into(r.verticalDamping)}}))
        return false;
    v = r;
    return true;
}

bool FieldTraits<NoiseStage>::Read(NoiseStage& v, const nlohmann::json& json, ReadContext& ctx) {
    NoiseStage r = v;
    // The seed is read through an int; starting from the current seed keeps it when the key is
    // absent.
    int seed = static_cast<int>(r.seed);
    if (!ReadRecord(json, ctx,
                    {{"enabled", Into(r.enabled)},
                     {"amplitudeGain", Into(r.amplitudeGain)},
                     {"frequencyGain", Into(r.frequencyGain)},
                     {"positionAmplitude", Into(r.positionAmplitude)},
                     {"rotationAmplitude", Into(r.rotationAmplitude)},
                     {"frequency", Into(r.frequency)},
                     {"seed", Into(seed)}}))
        return false;
    // A negative seed wraps, so -1 becomes 4294967295.
    r.seed = static_cast<std::uint32_t>(seed);
    v = r;
    return true;
}

}  // namespace engine
