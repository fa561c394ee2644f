/*
 * Sets up a spectator once and then poses it each frame from baked keys. Start launches a routine
 * that may swap the model, waits for a frame or two and calls Initialize, which randomizes the
 * look, indexes the body parts by name, subscribes to the bike event and binds the tracks of one
 * clip. Until that is done Update does nothing. Afterwards each Update advances one shared timer,
 * writes the clip's poses and then turns the upper body to the bike. Two small behaviours follow,
 * one for random accessories and one for camera-facing sprites.
 */
#include "construction/crowd/crowd_character.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_controller.h"
#include "core/helpers/extension_methods.h"
#include "core/helpers/helpers.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

using engine::Quaternion;
using engine::Vector3;

void CrowdCharacter::Start() {
    StartRoutine(InitializeRoutine());
}

// Without baked clips the routine ends early, so initialized_ stays false and the figure is never
// posed. The frame waits separate the model swap from Initialize, which walks the children to find
// renderers and parts and so must see the final model.
engine::Routine CrowdCharacter::InitializeRoutine() {
    if (Transformations.empty()) {
        engine::Log::Error("Animations not set!!!!");
        co_return;
    }
    const bool male = UseRandomGender ? Helpers::RandomBool() : IsMale;
    if (!male) {
        SwitchToFemale();
        co_await NextFrame();
        co_await NextFrame();
    } else {
        co_await NextFrame();
    }
    Initialize();
}

void CrowdCharacter::SwitchToFemale() {
    // The first child is taken to be the model that is being replaced.
    if (transform().ChildCount() > 0) engine::Destroy(transform().GetChild(0)->gameObject());
    const engine::Template* female = FemaleModel.empty() ? nullptr : engine::LoadTemplate(FemaleModel);
    if (female == nullptr) {
        engine::Log::Error("CrowdCharacter '{}': no female model '{}'", name(), FemaleModel);
        return;
    }
    engine::SceneObject& model = engine::Instantiate(*female, &transform(), false);
    // Puts the new model on the figure's own origin, whatever offset the template was saved with.
    model.transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
}

// The order matters. GetChildren fills parts_, which both the bike handler and BindTracks search
// by name, and clipIndex_ must be chosen before BindTracks reads it. parts_ is cleared first
// because GetChildren only adds.
void CrowdCharacter::Initialize() {
    RemoveTrash();
    SetRandomSize();
    RandomizeShaderProperties();
    RandomizeStartTime();
    parts_.clear();
    GetChildren(transform());
    ListenPlayerBikeEvent();
    // One clip per baked entry: a source list longer than the bake would name clips that are not there.
    const int clips =
        Clips.empty() ? static_cast<int>(Transformations.size())
                      : std::min(static_cast<int>(Clips.size()), static_cast<int>(Transformations.size()));
    // The lower bound of 1 keeps the range from being empty; BindTracks then rejects index 0 if
    // there is no entry behind it.
    clipIndex_ = engine::Random::Range(0, std::max(clips, 1));
    BindTracks();
    initialized_ = true;
}

// Poses are written straight to the transforms by UpdateTransformations, so no animator may be
// left driving the same parts.
void CrowdCharacter::RemoveTrash() {
    const auto animators = gameObject().GetComponentsInChildren<engine::Animator>(false);
    for (auto it = animators.rbegin(); it != animators.rend(); ++it)
        engine::DestroyImmediate(*it);
}

void CrowdCharacter::SetRandomSize() {
    const float factor = UseRandomSize ? engine::Random::Range(RandomSizeLimits.x, RandomSizeLimits.y) : 1.0f;
    // Multiplies the present scale, so an authored scale of 2 with a factor of 1.1 becomes 2.2,
    // and calling this again would compound.
    transform().SetLocalScale(transform().LocalScale() * factor);
}

engine::Color CrowdCharacter::Pick(bool random, engine::Color fixed,
                                   const std::vector<engine::Color>& palette) const {
    // An empty palette would give transparent black: the fixed colour stands in.
    if (!random || palette.empty()) return fixed;
    return ExtensionMehtods::GetRandomElement(&palette);
}

// The variant and the four colours are drawn once, ahead of the loop, so that all renderers of one
// figure agree. The variant picks a quarter of the texture's width: 3 shifts it by 0.75.
void CrowdCharacter::RandomizeShaderProperties() {
    const int variant = engine::Random::Range(0, 4);
    const engine::Color skin = Pick(UseRandomSkinColor, SkinColor, SkinColors);
    const engine::Color shirt = Pick(UseRandomShirtColor, ShirtColor, ShirtColors);
    const engine::Color pants = Pick(UseRandomPantsColor, PantsColor, PantsColors);
    const engine::Color shoes = Pick(UseRandomShoeColor, ShoeColor, ShoeColors);
    for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
        engine::Material* material = renderer->material();
        if (material == nullptr) continue;
        material->SetTextureOffset("_MainTex", engine::Vector2(0.25f * static_cast<float>(variant), 0.0f));
        material->SetColor("_PartsColorR", skin);
        material->SetColor("_PartsColorG", shirt);
        material->SetColor("_PartsColorB", pants);
        material->SetColor("_PartsColorA", shoes);
    }
}

void CrowdCharacter::RandomizeStartTime() {
    timer_ = RandomizeAnimationTime ? Helpers::RandomFloat01() : 0.0f;
}

engine::Color CrowdCharacter::GetRandomHSV() {
    // Full saturation and a value of at least 0.5 keep the colour strong and away from black.
    return engine::Color::HSVToRGB(Helpers::RandomFloat01(), 1.0f, engine::Random::Range(0.5f, 1.0f));
}

// Walks the whole tree below part, depth first. The starting transform is not entered itself;
// GetTransform reaches the figure through the empty name instead.
void CrowdCharacter::GetChildren(engine::Transform& part) {
    for (engine::Transform* child : part.Children()) {
        // emplace does not overwrite, so of several parts with the same name the first one met is
        // kept.
        parts_.emplace(child->gameObject().name(), engine::Ref<engine::Transform>(child));
        GetChildren(*child);
    }
}

engine::Transform* CrowdCharacter::GetTransform(const std::string& partName) {
    if (partName.empty()) return &transform();
    const auto it = parts_.find(partName);
    return it != parts_.end() ? it->second.Get() : nullptr;
}

void CrowdCharacter::ListenPlayerBikeEvent() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    listening_ = true;
    // The callback captures this, so the subscription must not outlive the figure; OnDestroy drops
    // it.
    bikeSubscription_ = level->OnPlayerBikeSet.SubscribeScoped([this] { OnPlayerBikeSet(); });
    // A bike set before this figure subscribed would otherwise go unnoticed, so the handler is run
    // by hand.
    if (level->PlayerBike() != nullptr) OnPlayerBikeSet();
}

// Can run more than once, replacing the earlier bike each time. A missing bike does not clear
// lookAtBike_, since LookAtPlayer checks both references every frame.
void CrowdCharacter::OnPlayerBikeSet() {
    const LevelController* level = LevelController::Instance();
    const BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr;
    bike_.Reset(bike != nullptr ? &bike->transform() : nullptr);
    upperBody_.Reset(GetTransform("BodyUpper"));
    lookAtBike_ = LookAtPlayerBike && upperBody_.Get() != nullptr;
}

// Resolves names and checks key counts once, so that the per-frame code can index the arrays
// without further tests. A bad track is logged and left out while the others still play.
void CrowdCharacter::BindTracks() {
    bound_.clear();
    if (clipIndex_ < 0 || clipIndex_ >= static_cast<int>(Transformations.size())) return;
    for (const Transformation& track :
         Transformations[static_cast<std::size_t>(clipIndex_)].Transformations) {
        const std::size_t keys = track.TimeStamps.size();
        const bool positions = !track.LocalPositions.empty();
        // A track needs at least one key, at least one kind of pose, and a pose for each time
        // stamp in every kind it has: 10 stamps with 8 rotations are refused.
        const bool fits = keys > 0 && (!positions || track.LocalPositions.size() >= keys) &&
                          (track.LocalRotations.empty() || track.LocalRotations.size() >= keys) &&
                          (positions || !track.LocalRotations.empty());
        engine::Transform* part = GetTransform(track.Target);
        if (!fits || part == nullptr) {
            engine::Log::Error("CrowdCharacter '{}': the track of '{}' {}; it is not played", name(),
                               track.Target,
                               part == nullptr ? "names no part of the figure" : "has keys without poses");
            continue;
        }
        // Points into Transformations, so that list must not be changed or resized while the
        // tracks are bound.
        bound_.push_back({&track, engine::Ref<engine::Transform>(part)});
    }
}

void CrowdCharacter::Update() {
    if (!initialized_) return;
    UpdateTransformations();
    // Comes after the clip poses, because a track that rotates the upper body would otherwise
    // overwrite the turn.
    LookAtPlayer();
}

// With keys at 0, 0.5 and 1, a time of 0.6 gives 1, and exactly 0.5 gives 0, the end of the first
// stretch. Times past the last key fall into the last stretch. A single key would give -1, so the
// caller handles that case first.
int CrowdCharacter::GetStartIndex(float t, const Transformation& track) {
    const int count = static_cast<int>(track.TimeStamps.size());
    for (int i = 0; i <= count - 2; ++i)
        if (t <= track.TimeStamps[static_cast<std::size_t>(i + 1)]) return i;
    return count - 2;
}

void CrowdCharacter::UpdateTransformations() {
    timer_ += engine::Time::deltaTime();
    for (const BoundTrack& bound : bound_) {
        engine::Transform* part = bound.part.Get();
        if (part == nullptr) continue;
        const Transformation& track = *bound.track;
        const bool positions = !track.LocalPositions.empty();
        // BindTracks lets no track without keys through, so back() has an element to return.
        const float length = track.TimeStamps.back();
        // One key, or keys that span no time, hold the first pose.
        if (track.TimeStamps.size() == 1 || !(length > 0.0f)) {
            if (positions) {
                part->SetLocalPosition(track.LocalPositions[0]);
            } else {
                part->SetLocalRotation(track.LocalRotations[0]);
            }
            continue;
        }
        // Each track wraps the shared timer by its own length, so tracks of different lengths loop
        // independently: at 5 s a track of 2 s is at 1 s.
        const float t = std::fmod(timer_, length);
        const int s = GetStartIndex(t, track);
        const auto a = static_cast<std::size_t>(s), b = a + 1;
        const float t0 = track.TimeStamps[a], t1 = track.TimeStamps[b];
        // Between keys at 0.5 and 2, a time of 1 blends by one third. Equal stamps would divide by
        // zero, and the clamp holds the first pose when the time lies before the first key.
        const float blend = t0 == t1 ? 0.0f : std::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
        if (!track.LocalRotations.empty())
            part->SetLocalRotation(Quaternion::Lerp(track.LocalRotations[a], track.LocalRotations[b], blend));
        if (positions)
            part->SetLocalPosition(Vector3::Lerp(track.LocalPositions[a], track.LocalPositions[b], blend));
    }
}

void CrowdCharacter::LookAtPlayer() {
    if (!lookAtBike_) return;
    engine::Transform* upper = upperBody_.Get();
    const engine::Transform* bike = bike_.Get();
    if (upper == nullptr || bike == nullptr) return;
    const Vector3 d = bike->Position() - upper->Position();
    // Dropping the height keeps the body upright. Below about 0.32 units of horizontal distance
    // (0.1 squared) the direction is too short to be steady, so the last facing stays.
    if (d.x * d.x + d.z * d.z > 0.1f) upper->SetForward(Vector3(d.x, 0.0f, d.z));
}

void CrowdCharacter::OnDestroy() {
    bikeSubscription_.Reset();
    listening_ = false;
}

void CrowdCharacterAccessoriesHandler::OnEnable() {
    for (std::size_t i = 0; i < Accessories.size(); ++i) {
        engine::SceneObject* object = Accessories[i].AccessoryObject.Get();
        if (object == nullptr) {
            engine::Log::Error("Accessory {} is null!!!!", i);
            continue;
        }
        // A higher Odds01 makes the accessory rarer: 0.3 shows it about 7 times in 10.
        object->SetActive(Helpers::RandomFloat01() > Accessories[i].Odds01);
    }
}

// The camera is looked up on every call, so a change of main camera is followed; without one the
// sprite keeps its last rotation.
void BillboardingSprite::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    transform().LookAt(camera->transform().Position(), Vector3::up());
}

// Lists the authored fields only. Runtime state such as the timer, the parts and the bound tracks
// is rebuilt by Initialize.
REFLECT(CrowdCharacter, FIELD(FemaleModel), FIELD(Clips), FIELD(UseRandomGender), FIELD(IsMale),
        FIELD(UseRandomSkinColor), FIELD(SkinColor), FIELD(SkinColors), FIELD(UseRandomShirtColor),
        FIELD(ShirtColor), FIELD(ShirtColors), FIELD(UseRandomPantsColor), FIELD(PantsColor),
        FIELD(PantsColors), FIELD(UseRandomShoeColor), FIELD(ShoeColor), FIELD(ShoeColors),
        FIELD(UseRandomSize), FIELD(RandomSizeLimits), FIELD(RandomizeAnimationTime), FIELD(LookAtPlayerBike),
        FIELD(Transformations));
REFLECT(CrowdCharacterAccessoriesHandler, FIELD(Accessories));
REFLECT(BillboardingSprite);
