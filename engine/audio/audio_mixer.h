#pragma once
// A mixer: a tree of groups, each with a volume (dB) and a pitch, and named exposed float parameters that
// drive a group's volume or pitch. A source routed to a group hears every group up to the root.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

// Volumes at or below this are silence (gain 0), as mixers show "-80 dB" as off.
inline constexpr float kSilenceDb = -80.0f;
// 10^(dB/20); 0 at or below kSilenceDb.
float DbToGain(float db);

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    float volumeDb = 0.0f;  // dB, 0 = unchanged
    float pitch = 1.0f;     // playback-rate factor

    // Product of the gains (and pitches) of this group and all its parents.
    float EffectiveGain() const;
    float EffectivePitch() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::weak_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioMixerGroup> parent_;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    enum class Target { Volume, Pitch };

    static std::shared_ptr<AudioMixer> Create(std::string name);
    // JSON form:
    //   { "name": "Main",
    //     "groups": [ { "name": "Master", "volume": 0 }, { "name": "Music", "parent": "Master", "pitch": 1 }
    //     ], "parameters": [ { "name": "MusicMuteVolume", "group": "Music", "target": "volume" } ] }
    // A parent must be listed before its children. Null with the reason in error when malformed.
    static std::shared_ptr<AudioMixer> FromJsonText(const std::string& text, std::string* error = nullptr);
    static std::shared_ptr<AudioMixer> Load(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    // Adds a group under parent (a root group when null); null when the name is taken.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposes a group's volume (value in dB) or pitch (factor) under a name; false when the name is taken
    // or the group belongs to another mixer.
    bool ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group,
                         Target target);
    // False for an unknown name. Values are stored as given and applied from the next audio update.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Back to the value the group had when the parameter was exposed.
    bool ClearFloat(const std::string& name);

private:
    struct Parameter {
        std::shared_ptr<AudioMixerGroup> group;
        Target target;
        float initial;
    };
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Parameter> parameters_;
};

}  // namespace engine
