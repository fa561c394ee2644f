#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/event.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflection.h"
#include "engine/scene/routine.h"

namespace engine {
class Transform;
}

// A spectator: a cheap figure that plays one of its baked clips (local position and rotation keys per
// body part) instead of an animator, with a random gender model, size, clothing colours and texture
// variant, its clip started at a random time, and its upper body turned towards the player's bike.
class CrowdCharacter : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // One track of a baked clip: the keys of one part.
    struct Transformation {
        std::string Target;             // the part's object name; empty for the figure itself
        std::vector<float> TimeStamps;  // seconds, ascending; the last one is the track's length
        std::vector<engine::Vector3> LocalPositions;     // empty for a rotation-only track
        std::vector<engine::Vector3> LocalEulers;        // not read while playing
        std::vector<engine::Quaternion> LocalRotations;  // empty for a position-only track
    };
    struct AnimationClipTransformations {
        std::vector<Transformation> Transformations;
    };

    std::string FemaleModel;         // template path of the figure that replaces the male model
    std::vector<std::string> Clips;  // the source clips of the bake; only their count is read
    bool UseRandomGender = true;
    bool IsMale = true;
    bool UseRandomSkinColor = true;
    engine::Color SkinColor;
    std::vector<engine::Color> SkinColors;
    bool UseRandomShirtColor = true;
    engine::Color ShirtColor;
    std::vector<engine::Color> ShirtColors;
    bool UseRandomPantsColor = true;
    engine::Color PantsColor;
    std::vector<engine::Color> PantsColors;
    bool UseRandomShoeColor = true;
    engine::Color ShoeColor;
    std::vector<engine::Color> ShoeColors;
    bool UseRandomSize = true;
    engine::Vector2 RandomSizeLimits{0.9f, 1.1f};               // min, max of the size factor
    bool RandomizeAnimationTime = true;                         // start the clip 0..1 s in
    bool LookAtPlayerBike = true;                               // turn the upper body towards the bike
    std::vector<AnimationClipTransformations> Transformations;  // the baked clips, parallel to Clips

    void Initialize();
    void RemoveTrash();
    void SetRandomSize();
    void RandomizeShaderProperties();
    void RandomizeStartTime();
    static engine::Color GetRandomHSV();
    void GetChildren(engine::Transform& part);
    // The figure itself for an empty name, else the named part, or null.
    engine::Transform* GetTransform(const std::string& partName);
    void ListenPlayerBikeEvent();
    void OnPlayerBikeSet();
    void SwitchToFemale();
    void UpdateTransformations();
    // The key that starts the stretch holding time t.
    static int GetStartIndex(float t, const Transformation& track);
    void LookAtPlayer();
    void OnBake() {}

    bool IsInitialized() const { return initialized_; }
    bool IsLookingAtBike() const { return lookAtBike_; }
    int ClipIndex() const { return clipIndex_; }
    float Timer() const { return timer_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine InitializeRoutine();
    engine::Color Pick(bool random, engine::Color fixed, const std::vector<engine::Color>& palette) const;
    // The tracks of the chosen clip that can be played, with their parts found once.
    void BindTracks();

    struct BoundTrack {
        const Transformation* track;
        engine::Ref<engine::Transform> part;
    };
    std::map<std::string, engine::Ref<engine::Transform>> parts_;
    std::vector<BoundTrack> bound_;
    engine::Ref<engine::Transform> bike_;
    engine::Ref<engine::Transform> upperBody_;
    bool lookAtBike_ = false;
    int clipIndex_ = 0;
    bool listening_ = false;
    bool initialized_ = false;
    float timer_ = 0.0f;
    engine::ScopedSubscription bikeSubscription_;
};

// Shows or hides each accessory of a figure by chance, each time it is enabled.
class CrowdCharacterAccessoriesHandler : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    struct Accessory {
        engine::Ref<engine::SceneObject> AccessoryObject;
        float Odds01 = 0.0f;  // shown when a uniform draw exceeds it
    };
    std::vector<Accessory> Accessories;

protected:
    void OnEnable() override;
};

// Keeps a flat sprite (a distant crowd, a prop) facing the main camera.
class BillboardingSprite : public engine::Behaviour {
protected:
    void LateUpdate() override;
};

#define TB_CROWD_RECORD_TRAITS(T)                                                 \
    template <>                                                                   \
    struct engine::FieldTraits<T> {                                               \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx); \
        static void Clone(T& copy, const T& original, CloneContext& ctx);         \
    }
TB_CROWD_RECORD_TRAITS(CrowdCharacter::Transformation);
TB_CROWD_RECORD_TRAITS(CrowdCharacter::AnimationClipTransformations);
TB_CROWD_RECORD_TRAITS(CrowdCharacterAccessoriesHandler::Accessory);
#undef TB_CROWD_RECORD_TRAITS
