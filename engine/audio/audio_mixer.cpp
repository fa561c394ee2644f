/*
 * Holds a tree of groups and turns it into the gain and pitch a source is played with, by
 * multiplying from a group up to its root. Groups link upward only, and the mixer keeps them in a
 * flat list searched by name. Exposed parameters are named handles that write straight into a
 * group's volume or pitch. Loading from JSON uses the same AddGroup and ExposeParameter calls as
 * code does, groups first and parameters second, and the first error discards the half-built
 * mixer.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

// The negated test sends NaN to silence too. -20 dB gives 0.1.
float DbToGain(float db) {
    if (!(db > kSilenceDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // Multiplying gains equals adding decibels: -6 under a parent at -20 gives 10^(-26/20), about
    // 0.05. One silent ancestor makes the product 0. The walk ends because a parent is set only in
    // AddGroup, when the new group has no children yet.
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get())
        gain *= DbToGain(g->volumeDb);
    return gain;
}

float AudioMixerGroup::EffectivePitch() const {
    float p = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get())
        p *= g->pitch;
    return p;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name_ = std::move(name);
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    // Unique names let FindGroup return the first match without ambiguity.
    if (FindGroup(name)) return nullptr;
    // Keeps a whole parent chain inside one mixer.
    if (parent && parent->mixer_.lock().get() != this) return nullptr;
    auto group = std::make_shared<AudioMixerGroup>();
    group->name_ = name;
    // Weak, because the mixer owns its groups and a strong link back would keep both alive for
    // good. It needs a mixer owned by a shared_ptr, as Create makes it; otherwise the link is
    // empty and the ownership checks refuse the group.
    group->mixer_ = weak_from_this();
    group->parent_ = parent;
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_) {
        if (g->name() == name) return g;
    }
    return nullptr;
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group,
                                 Target target) {
    if (!group || group->mixer_.lock().get() != this || parameters_.count(name)) return false;
    // Captures the current setting as the one ClearFloat restores, so give the group its starting
    // values before exposing it.
    parameters_[name] = {group, target, target == Target::Volume ? group->volumeDb : group->pitch};
    return true;
}

// Writes directly to the group; no separate parameter value exists, so GetFloat also sees changes
// made on the group itself. NaN and infinity are refused, and a pitch of -2 is stored as 0.
bool AudioMixer::SetFloat(const std::string& name, float value) {
    const auto it = parameters_.find(name);
    if (it == parameters_.end() || !std::isfinite(value)) return false;
    if (it->second.target == Target::Volume)
        it->second.group->volumeDb = value;
    else
        it->second.group->pitch = value < 0.0f ? 0.0f : value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    value = it->second.target == Target::Volume ? it->second.group->volumeDb : it->second.group->pitch;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    const auto it = parameters_.find(name);
    return it != parameters_.end() && SetFloat(name, it->second.initial);
}

std::shared_ptr<AudioMixer> AudioMixer::FromJsonText(const std::string& text, std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<AudioMixer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The false argument turns parse exceptions off, so bad text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("mixer: not a JSON object");
    auto mixer = Create(doc.value("name", std::string("Mixer")));
    // A missing list counts as empty, and the const reference keeps the temporary alive.
    const nlohmann::json& groups = doc.contains("groups") ? doc["groups"] : nlohmann::json::array();
    if (!groups.is_array()) return fail("mixer: groups must be a list");
    for (const auto& g : groups) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            return fail("mixer: group without a name");
        const std::string name = g["name"];
        std::shared_ptr<AudioMixerGroup> parent;
        if (g.contains("parent")) {
            if (!g["parent"].is_string()) return fail("mixer: group '" + name + "': parent must be a name");
            // Finds only groups already added, so a forward reference or a group naming itself is
            // an unknown parent and no cycle can form.
            parent = mixer->FindGroup(g["parent"]);
            if (!parent)
                return fail("mixer: group '" + name + "': unknown parent '" + g["parent"].get<std::string>() +
                            "'");
        }
        auto group = mixer->AddGroup(name, parent);
        // The parent came from this mixer, so null can only mean that the name is taken.
        if (!group) return fail("mixer: duplicate group '" + name + "'");
        if (g.contains("volume")) {
            if (!g["volume"].is_number()) return fail("mixer: group '" + name + "': volume must be a number");
            group->volumeDb = g["volume"].get<float>();
        }
        if (g.contains("pitch")) {
            if (!g["pitch"].is_number() || g["pitch"].get<float>() < 0.0f)
                return fail("mixer: group '" + name + "': pitch must be a number >= 0");
            group->pitch = g["pitch"].get<float>();
        }
    }
    const nlohmann::json& params = doc.contains("parameters") ? doc["parameters"] : nlohmann::json::array();
    if (!params.is_array()) return fail("mixer: parameters must be a list");
    // Runs after the groups have their volumes and pitches, so ClearFloat returns to the values in
    // the file.
    for (const auto& p : params) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("group") ||
            !p["group"].is_string())
            return fail("mixer: a parameter needs a name and a group");
        const std::string name = p["name"];
        const std::string target = p.value("target", std::string("volume"));
        if (target != "volume" && target != "pitch")
            return fail("mixer: parameter '" + name + "': target must be volume or pitch");
        auto group = mixer->FindGroup(p["group"]);
        if (!group) return fail("mixer: parameter '" + name + "': unknown group");
        if (!mixer->ExposeParameter(name, group, target == "volume" ? Target::Volume : Target::Pitch))
            return fail("mixer: duplicate parameter '" + name + "'");
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJsonText(text.str(), error);
}

}  // namespace engine
