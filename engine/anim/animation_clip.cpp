/*
 * Builds animation clips from code or from JSON. Loading a file opens and parses it, then passes
 * the document to the JSON reader, which adds its entries through the same two methods that code
 * can call. Those methods extend the clip's length as they go, and events are kept in time order.
 * An authored length is applied last and replaces the accumulated one. A document that cannot be
 * read gives null, while a bad curve or event costs just that entry.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

// Cuts at the first dot, not the last, so "ui/Appear.anim.json" gives "Appear". Only a forward
// slash separates folders.
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// On failure out is untouched, so the caller's clip keeps its default mode.
bool ReadWrapMode(const nlohmann::json& j, ClipWrapMode& out) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "Once" || s == "Default" || s == "Clamp") {
        out = ClipWrapMode::Once;
    } else if (s == "Loop") {
        out = ClipWrapMode::Loop;
    } else if (s == "PingPong") {
        out = ClipWrapMode::PingPong;
    } else if (s == "ClampForever") {
        out = ClipWrapMode::ClampForever;
    } else {
        return false;
    }
    return true;
}

// A value of the wrong type counts as missing and gives the fallback without a log line.
std::string StringOr(const nlohmann::json& j, const char* key, std::string fallback = {}) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

void AnimationClip::SetCurve(std::string path, std::string component, std::string property,
                             AnimationCurve curve) {
    // The end time must be read before the curve is moved away below. Length never shrinks here,
    // and an empty curve, whose end time is 0, does not extend it.
    length = std::max(length, curve.EndTime());
    curves.push_back({std::move(path), std::move(component), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    length = std::max(length, event.time);
    // Inserting after events of equal time keeps them in the order they were added: with events at
    // 0.2 and 0.5, another at 0.5 goes to index 2.
    const auto at = std::upper_bound(events.begin(), events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                       const std::string& sourceName) {
    if (!json.is_object()) {
        Log::Error("Animation clip {}: not a JSON object", sourceName);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->sourcePath = sourceName;
    clip->name = StringOr(json, "name", Stem(sourceName));
    // A zero, negative or non-numeric rate leaves the default of 60 in place.
    if (const auto it = json.find("frameRate");
        it != json.end() && it->is_number() && it->get<float>() > 0.0f) {
        clip->frameRate = it->get<float>();
    }
    // A missing mode is accepted silently; the warning is for one that is present but not
    // recognised.
    if (const auto it = json.find("wrapMode"); it != json.end() && !ReadWrapMode(*it, clip->wrapMode)) {
        Log::Warning("Animation clip {}: unknown wrapMode, playing once", sourceName);
    }
    if (const auto it = json.find("curves"); it != json.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& c = (*it)[i];
            AnimationCurve curve;
            std::string error = "not an object";
            const auto keys = c.is_object() ? c.find("keys") : c.end();
            // The tests run left to right, so keys is dereferenced only once it is known to exist.
            // One bad key drops the whole curve, because CurveFromJson fills the curve only on
            // full success. Path and component may be empty, but the property may not.
            if (!c.is_object() || keys == c.end() || !CurveFromJson(*keys, curve, &error) ||
                StringOr(c, "property").empty()) {
                if (error.empty()) error = "no property";
                Log::Error("Animation clip {}: curve {} skipped: {}", sourceName, i, error);
                continue;
            }
            clip->SetCurve(StringOr(c, "path"), StringOr(c, "component"), StringOr(c, "property"),
                           std::move(curve));
        }
    }
    if (const auto it = json.find("events"); it != json.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& e = (*it)[i];
            AnimationEvent event;
            const auto time = e.is_object() ? e.find("time") : e.end();
            event.functionName = e.is_object() ? StringOr(e, "function") : std::string();
            // The check for a finite time comes after the conversion to float, since 1e39 is a
            // valid JSON number but too large for a float. An infinite time would also make the
            // clip's length infinite.
            if (time == e.end() || !time->is_number() || !std::isfinite(time->get<float>()) ||
                event.functionName.empty()) {
                Log::Error("Animation clip {}: event {} skipped: needs a time and a function", sourceName, i);
                continue;
            }
            // An event authored before the start is moved to 0, so -0.25 becomes 0.
            event.time = std::max(0.0f, time->get<float>());
            // Parameters of the wrong type stay unset, and the event is still added. The integer
            // one refuses 2.0, while the float one accepts 2.
            if (const auto p = e.find("intParameter"); p != e.end() && p->is_number_integer()) {
                event.intParameter = p->get<int>();
            }
            if (const auto p = e.find("floatParameter"); p != e.end() && p->is_number()) {
                event.floatParameter = p->get<float>();
            }
            if (const auto p = e.find("stringParameter"); p != e.end() && p->is_string()) {
                event.stringParameter = p->get<std::string>();
            }
            clip->AddEvent(std::move(event));
        }
    }
    // This must follow the curves and events, which would otherwise raise the length again. It may
    // also cut the clip short: keys up to 1.5 with an authored length of 1.0 give 1.0.
    if (const auto it = json.find("length"); it != json.end()) {
        if (it->is_number() && it->get<float>() >= 0.0f && std::isfinite(it->get<float>())) {
            clip->length = it->get<float>();
        } else {
            Log::Warning("Animation clip {}: bad length, using the last key", sourceName);
        }
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& fullPath,
                                                       const std::string& contentPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        Log::Error("Animation clip {}: cannot open the file", contentPath);
        return nullptr;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("Animation clip {}: not valid JSON", contentPath);
        return nullptr;
    }
    // The content path becomes the clip's source path and, through its stem, the default name; the
    // full path serves just to open the file.
    return FromJson(json, contentPath);
}

}  // namespace engine
