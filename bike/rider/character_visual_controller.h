#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bike/rider/character_items.h"
#include "core/ghost/track_data.h"
#include "engine/anim/avatar.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Animator;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine
class CharacterAnimationController;
enum class CharacterAnimationState : int;

// Dresses a rider model: one worn copy of a catalogue item per equipment slot on the model's bones, the
// body's torso and leg meshes and materials swapped by the worn items and by the body type. The same
// component dresses the player's rider on a bike, the menu character, a ghost's rider (from its drive's
// profile) and the tournament opponent.
class CharacterVisualController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<engine::Ref<CharacterItem>> WornItemCopies;   // per ItemEquipmentSlot; empty until equipped
    std::vector<engine::Ref<engine::Transform>> ItemParents;  // attachment bones by ItemEquipmentParentSlot
    engine::Ref<engine::Transform> RigBase;                   // not read
    engine::Ref<engine::Transform> EmptyParentPrefab;         // not read
    bool IsMale = true;
    engine::Ref<engine::SkinnedMeshRenderer> SkinnedMeshRendererTorso;
    engine::Ref<engine::SkinnedMeshRenderer> SkinnedMeshRendererPants;
    std::shared_ptr<engine::Mesh> FemaleTorso;
    std::shared_ptr<engine::Mesh> FemaleLegs;
    engine::AssetRef<engine::Avatar> MaleAvatar;    // not read: the menu animator swaps avatars itself
    engine::AssetRef<engine::Avatar> FemaleAvatar;  // not read
    engine::Ref<engine::Transform> HelmetWhenNull;  // optional: shown while the model cannot be dressed
    engine::Ref<::CharacterAnimationController> CharacterAnimationController;  // optional (menu character)
    engine::Ref<engine::Animator> OwnAnimator;                                 // not read
    bool ShouldInitializeUsingStart = true;
    std::vector<std::string> parentNames;  // names of the attachment bones, for authoring; not read
    bool isGhost = false;
    bool isInitialized = false;
    std::optional<TrackData> ghostData;
    engine::Vector3 FemaleHeadPosOffset;
    engine::Vector3 FemaleHeadScale{1, 1, 1};  // a zero vector counts as (1, 1, 1)
    bool ShouldReWearPlayerItemsOnEnable = false;

    CharacterVisualController();

    void EquipItem(int id, ItemEquipmentSlot slot, bool saveAsEquipped, bool animateEquip);
    void EquipBackToPreviouslyEquippedItem(ItemEquipmentSlot slot);
    void SetGenderSpecificValues(bool switchGender);
    void SetGenderTo(bool isMale) { SetGenderSpecificValues(isMale != IsMale); }
    void SetGhost(const TrackData& data);
    void Initialize();
    void CreateWornItemList();
    void SetAllWornItems();
    void SetMeshesAccordingToWornItems();
    void ForceWearItems(const std::vector<int>& ids);
    void AnimateOnEquipping(ItemEquipmentSlot slot);
    void StartAnimationOnCharacter(CharacterAnimations animation);
    void SetAnimationToSate(CharacterAnimationState state);
    void SetReferencesToParentTransforms(std::vector<engine::Ref<engine::Transform>> parents) {
        ItemParents = std::move(parents);
    }
    const std::vector<engine::Ref<engine::Transform>>& GetReferencesToParentTransforms() const {
        return ItemParents;
    }
    static int GetOppositeSlot(int slot) { return slot - 1; }

protected:
    void Start() override;
    void OnEnable() override;

private:
    // The template paths of the worn items of the source (ghost profile or player), slot by slot.
    std::vector<std::string> WornItemTemplates() const;
    engine::Transform* Bone(ItemEquipmentParentSlot slot) const;
    // The body renderer a torso or legs item dresses, else null.
    engine::SkinnedMeshRenderer* BodyRendererFor(ItemEquipmentSlot slot) const;
    void PutOnBody(const CharacterItem& item);
    void PlacePiece(CharacterSlotItem& piece);
};
