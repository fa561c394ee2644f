/*
 * Dresses a rider model, either as the player from the saved choices or as a ghost from the
 * profile in its drive. Initialize settles the body type, sizes the list of worn copies, equips
 * each item and then applies what depends on the body: meshes, head pose, avatar and head variant.
 * EquipItem is the path for every change of clothing, and WornItemCopies remembers what it must
 * take off next time. IsMale is read throughout, so it has to be settled before anything is
 * equipped. A ghost goes through the same steps but never writes to the player's saved choices.
 */
#include "bike/rider/character_visual_controller.h"

#include "bike/rider/character_animation_controller.h"
#include "bike/rider/rider_hooks.h"
#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fields.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Log;
using engine::Transform;
using engine::Vector3;

namespace {

// Slot values 0 to 5 are accepted by EquipItem once the list has this size.
constexpr int kWornSlots = 6;

// An item without a material leaves the renderer's present one in place.
void SetBodyMaterial(engine::SkinnedMeshRenderer& renderer, const std::shared_ptr<engine::Material>& m) {
    if (m) renderer.SetSharedMaterial(m);  // the clothing slot; the skin slot stays
}

}  // namespace

CharacterVisualController::CharacterVisualController()
    : parentNames{"Head",      "L.Shoulder", "R.Shoulder", "L.Arm",  "R.Arm",  "L.Hand", "R.Hand",
                  "Spine.003", "L.Hip",      "R.Hip",      "L.Shin", "R.Shin", "L.Foot", "R.Foot"} {}

void CharacterVisualController::Start() {
    // A ghost set up through SetGhost before this point is already initialized and is not dressed
    // twice.
    if (!isInitialized && ShouldInitializeUsingStart) Initialize();
}

void CharacterVisualController::OnEnable() {
    // Before the first successful Initialize there is no list to equip into, so switching on does
    // nothing.
    if (!isInitialized || !ShouldReWearPlayerItemsOnEnable) return;
    SetAllWornItems();
    SetGenderSpecificValues(false);
}

// The flag and the drive must be in place before Initialize, which reads both to choose the body
// and the items. Calling it again with another drive dresses the model anew.
void CharacterVisualController::SetGhost(const TrackData& data) {
    isGhost = true;
    ghostData = data;
    Initialize();
}

void CharacterVisualController::Initialize() {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) {
        // Without a store the body is male, even for a ghost whose profile says otherwise.
        IsMale = true;
    } else if (isGhost) {
        IsMale = ghostData ? ghostData->Profile.IsMale : true;
    } else {
        // 0 is CharacterBodyType::Male; any other stored value counts as female.
        IsMale = store->SelectedBodyType() == 0;
    }
    if (!isGhost && RiderHooks::Current().HasMainMenu()) RiderHooks::Current().SetGenderToggleButton();
    Transform* helmet = HelmetWhenNull.Get();
    // Dressing needs the catalogue, also for a ghost.
    if (ItemDataManager::Instance() != nullptr) {
        if (helmet != nullptr) helmet->gameObject().SetActive(false);
        // Must come before dressing: EquipItem refuses slots outside the list, and the list may
        // still be empty.
        CreateWornItemList();
        SetAllWornItems();
        // False applies the present body without toggling it. It runs after dressing because it
        // works on the worn copies and replaces the body meshes they chose.
        SetGenderSpecificValues(false);
        isInitialized = true;
    } else if (helmet != nullptr) {
        helmet->gameObject().SetActive(true);
    }
}

void CharacterVisualController::CreateWornItemList() {
    // Resizing keeps copies that are already there, so a repeated Initialize lets EquipItem find
    // and remove them.
    WornItemCopies.resize(kWornSlots);
}

std::vector<std::string> CharacterVisualController::WornItemTemplates() const {
    const ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr) return {};
    if (isGhost)
        return items->GetAllCharacterItems(ghostData ? ghostData->Profile.Items : std::nullopt, false);
    return items->GetAllCharacterItems();
}

void CharacterVisualController::SetAllWornItems() {
    for (const std::string& path : WornItemTemplates()) {
        const engine::Template* t = path.empty() ? nullptr : engine::LoadTemplate(path);
        const CharacterItem* item = t != nullptr ? t->Root().GetComponent<CharacterItem>() : nullptr;
        // An empty path or a template without a CharacterItem is skipped, and that slot keeps what
        // it has.
        if (item == nullptr) continue;
        // Neither saved nor animated: this restores known clothing, it is not a new choice.
        EquipItem(item->itemId, item->ItemSlot, false, false);
    }
}

Transform* CharacterVisualController::Bone(ItemEquipmentParentSlot slot) const {
    // A negative slot turns into a huge unsigned number, so the one comparison covers both ends of
    // the range.
    const auto i = static_cast<size_t>(slot);
    return i < ItemParents.size() ? ItemParents[i].Get() : nullptr;
}

engine::SkinnedMeshRenderer* CharacterVisualController::BodyRendererFor(ItemEquipmentSlot slot) const {
    if (slot == ItemEquipmentSlot::Torso) return SkinnedMeshRendererTorso.Get();
    if (slot == ItemEquipmentSlot::Legs) return SkinnedMeshRendererPants.Get();
    return nullptr;
}

// Replaces the item in a slot: removes the old copy, loads the template for the id, instantiates
// it, dresses the body or picks the head, and places the pieces. The old copy is gone before the
// lookup, so an unknown id leaves the slot empty. The copy is recorded only once it is placed.
void CharacterVisualController::EquipItem(int id, ItemEquipmentSlot slot, bool saveAsEquipped,
                                          bool animateEquip) {
    const int s = static_cast<int>(slot);
    if (s < 0 || s >= static_cast<int>(WornItemCopies.size())) {
        Log::Error("WTF slot is too big!");
        return;
    }
    // Take the old copy off, with the mirrored copies of its pieces (whatever else hangs on those bones).
    if (CharacterItem* old = WornItemCopies[static_cast<size_t>(s)].Get()) {
        for (const auto& ref : old->SlotObjects) {
            CharacterSlotItem* piece = ref.Get();
            if (piece == nullptr) continue;
            // Placed pieces hang on bones rather than under the copy, so destroying the copy alone
            // would leave them on the rider.
            engine::Destroy(piece->gameObject());
            if (!piece->SpawnBothSides) continue;
            const int twin = static_cast<int>(piece->ItemEquipmentParentSlot) - 1;
            Transform* twinBone = twin >= 0 ? Bone(static_cast<ItemEquipmentParentSlot>(twin)) : nullptr;
            if (twinBone == nullptr) continue;
            // The child list is copied first, so the loop does not depend on a list that may
            // change as objects go.
            for (Transform* child : std::vector<Transform*>(twinBone->Children()))
                engine::Destroy(child->gameObject());
        }
        engine::Destroy(old->gameObject());
        WornItemCopies[static_cast<size_t>(s)].Reset();
    }

    ItemDataManager* items = ItemDataManager::Instance();
    const std::optional<std::string> path =
        items != nullptr ? items->GetItemWithIdToSlot(id, slot) : std::nullopt;
    const engine::Template* t = path ? engine::LoadTemplate(*path) : nullptr;
    const CharacterItem* prototype = t != nullptr ? t->Root().GetComponent<CharacterItem>() : nullptr;
    if (prototype == nullptr) return;

    const auto defaultBone = static_cast<size_t>(prototype->DefaultParentedSlot);
    if (defaultBone >= ItemParents.size()) {
        Log::Error("ITEMPARENT LIST IS TOO SHORT FOR THE ITEM");
        return;
    }
    Transform* parent = ItemParents[defaultBone].Get();
    if (parent == nullptr) {
        // An index beyond parentNames logs an empty name instead of reading past the end.
        Log::Error("DEFAULT EQUIP SLOT IS NULL FOR: {}",
                   defaultBone < parentNames.size() ? parentNames[defaultBone] : std::string());
        // The copy goes to the head bone instead; its pieces still go to the bones they name.
        parent = Bone(ItemEquipmentParentSlot::Head);
    }
    CharacterItem* copy = engine::Instantiate(*t, parent).GetComponent<CharacterItem>();
    if (copy == nullptr) return;

    // Torso and legs change the body's own mesh and material, while a head item carries both
    // variants and has to be told which to show.
    if (copy->ItemSlot == ItemEquipmentSlot::Torso || copy->ItemSlot == ItemEquipmentSlot::Legs) {
        PutOnBody(*copy);
    } else if (copy->ItemSlot == ItemEquipmentSlot::Head) {
        if (CharacterHead* head = copy->GetComponentInChildren<CharacterHead>(true)) head->SetHeadTo(IsMale);
    }
    for (const auto& ref : copy->SlotObjects) {
        if (CharacterSlotItem* piece = ref.Get()) PlacePiece(*piece);
    }
    WornItemCopies[static_cast<size_t>(s)].Reset(copy);
    // A ghost wears someone else's items, so they must not overwrite the player's saved ones.
    if (saveAsEquipped && !isGhost && items != nullptr) items->SetWornItemToSlot(id, slot);
    if (animateEquip) AnimateOnEquipping(slot);
}

void CharacterVisualController::PutOnBody(const CharacterItem& item) {
    engine::SkinnedMeshRenderer* body = BodyRendererFor(item.ItemSlot);
    if (body == nullptr) return;
    SetBodyMaterial(*body, item.ItemMaterialForSlot);
    // The mesh is assigned even when the item has none for this body, unlike the material, which
    // is kept.
    body->sharedMesh = IsMale ? item.RenderedMesh : item.RenderedMeshFemale;
}

// Hangs a piece on its bone and, for a paired piece, makes the mirrored copy on the bone one
// lower. A missing bone is logged and leaves the piece under the item's copy, without a twin.
void CharacterVisualController::PlacePiece(CharacterSlotItem& piece) {
    const ItemEquipmentParentSlot slot = piece.ItemEquipmentParentSlot;
    Transform* bone = Bone(slot);
    if (bone == nullptr) {
        Log::Error("ITEM EQUIPMENT SLOT IS NULL IN VISUAL CONTROLLER FOR: {}", ParentSlotName(slot));
        return;
    }
    Transform& t = piece.transform();
    // Parent first: the local pose set below is relative to the new bone.
    t.SetParent(bone, true);
    t.SetLocalPosition(IsMale ? Vector3::zero() : piece.FemalePositionOffsets);
    t.SetLocalEulerAngles(IsMale ? Vector3::zero() : piece.FemaleRotationOffsets);
    // On a male body the piece keeps the scale it has after the move; only position and rotation
    // are reset.
    if (!IsMale) t.SetLocalScale(piece.FemaleScaleOffsets);
    if (!piece.SpawnBothSides) return;
    // The head bone has no twin below it: such a piece stays single.
    const int twin = static_cast<int>(slot) - 1;
    Transform* twinBone = twin >= 0 ? Bone(static_cast<ItemEquipmentParentSlot>(twin)) : nullptr;
    if (twinBone == nullptr) {
        Log::Warning("No bone below {} for the mirrored copy of '{}'; it is left out", ParentSlotName(slot),
                     piece.gameObject().name());
        return;
    }
    // Copied from the piece itself, so both sides share the same mesh and material setup.
    Transform& mirror = engine::Instantiate(piece.gameObject(), twinBone, true).transform();
    const Vector3 p = piece.FemalePositionOffsets, sc = piece.FemaleScaleOffsets;
    // Mirroring flips x alone: a female offset of (0.1, 0.2, 0) becomes (-0.1, 0.2, 0), and an x
    // scale of 1.2 becomes -1.2.
    mirror.SetLocalPosition(IsMale ? Vector3::zero() : Vector3(-p.x, p.y, p.z));
    mirror.SetLocalEulerAngles(IsMale ? Vector3::zero() : piece.FemaleRotationOffsets);
    mirror.SetLocalScale(IsMale ? Vector3(-1, 1, 1) : Vector3(-sc.x, sc.y, sc.z));
}

// Ends a try-on: an equip with saveAsEquipped false leaves the saved item untouched, so it can be
// read back and worn again. If nothing saved can be loaded, the tried item stays on.
void CharacterVisualController::EquipBackToPreviouslyEquippedItem(ItemEquipmentSlot slot) {
    if (WornItemCopies.empty()) return;
    const ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr) return;
    const std::optional<std::string> path = items->GetCurrentlySavedItemInSlot(slot);
    const engine::Template* t = path ? engine::LoadTemplate(*path) : nullptr;
    const CharacterItem* item = t != nullptr ? t->Root().GetComponent<CharacterItem>() : nullptr;
    if (item != nullptr) EquipItem(item->itemId, slot, false, false);
}

// Applies the body type to everything that depends on it; with switchGender it flips the type
// first and, for the player, stores it. Safe to repeat with false, though each call also sends the
// animation back to Idle.
void CharacterVisualController::SetGenderSpecificValues(bool switchGender) {
    if (switchGender) {
        IsMale = !IsMale;
        if (!isGhost) {
            if (LocalDataManager* store = LocalDataManager::Instance())
                store->SetSelectedBodyType(IsMale ? static_cast<int>(CharacterBodyType::Male)
                                                  : static_cast<int>(CharacterBodyType::Female));
        }
    }
    Transform* head = Bone(ItemEquipmentParentSlot::Head);
    if (IsMale) {
        // Male meshes come from the worn items, whereas the female branch sets two fixed meshes of
        // this component.
        SetMeshesAccordingToWornItems();
        if (head != nullptr) {
            head->SetLocalScale(Vector3::one());
            head->SetLocalPosition(Vector3::zero());
        }
    } else {
        if (engine::SkinnedMeshRenderer* torso = SkinnedMeshRendererTorso.Get())
            torso->sharedMesh = FemaleTorso;
        if (engine::SkinnedMeshRenderer* pants = SkinnedMeshRendererPants.Get())
            pants->sharedMesh = FemaleLegs;
        // A scale left at zero would shrink the head to nothing, so it counts as not set and
        // becomes one.
        if (FemaleHeadScale == Vector3::zero()) FemaleHeadScale = Vector3::one();
        if (head != nullptr) {
            head->SetLocalScale(FemaleHeadScale);
            head->SetLocalPosition(FemaleHeadPosOffset);
        }
    }
    if (::CharacterAnimationController* animation = CharacterAnimationController.Get())
        animation->SetGenderSpecificValues(IsMale);
    if (!WornItemCopies.empty()) {
        // The head item is looked for at index 0 of the worn list.
        if (CharacterItem* headCopy = WornItemCopies[0].Get()) {
            if (CharacterHead* h = headCopy->GetComponentInChildren<CharacterHead>(true))
                h->SetHeadTo(IsMale);
        }
    }
}

// Makes the body meshes match the worn items, first swapping out items made for the other body.
// The swap has to come first so that the second loop takes its meshes from the replacements.
void CharacterVisualController::SetMeshesAccordingToWornItems() {
    const ItemDataManager* items = ItemDataManager::Instance();
    if (items != nullptr) {
        const std::vector<const SingleItemData*> worn =
            isGhost ? items->GetPlayerWornItemDatas(ghostData ? ghostData->Profile.Items : std::nullopt)
                    : items->GetPlayerWornItemDatas();
        for (const SingleItemData* record : worn) {
            if (record == nullptr) continue;
            const bool wrongBody = (record->ItemExclusivity == ItemEquipExclusivity::FemaleOnly && IsMale) ||
                                   (record->ItemExclusivity == ItemEquipExclusivity::MaleOnly && !IsMale);
            // Item 0 of the same slot takes its place and is saved as the player's choice; for a
            // ghost EquipItem skips the saving.
            if (wrongBody) EquipItem(0, record->EquipmentSlot(), true, false);
        }
    }
    for (const auto& ref : WornItemCopies) {
        const CharacterItem* copy = ref.Get();
        if (copy == nullptr) continue;
        if (engine::SkinnedMeshRenderer* body = BodyRendererFor(copy->ItemSlot))
            body->sharedMesh = IsMale ? copy->RenderedMesh : copy->RenderedMeshFemale;
    }
}

// The position in the list is the slot: {3, 7} puts item 3 into slot 0 and item 7 into slot 1.
// Entries beyond the worn list are logged and refused by EquipItem, and nothing is saved.
void CharacterVisualController::ForceWearItems(const std::vector<int>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
        EquipItem(ids[i], static_cast<ItemEquipmentSlot>(i), false, false);
}

// Slots other than these three have no reaction, so equipping them plays nothing.
void CharacterVisualController::AnimateOnEquipping(ItemEquipmentSlot slot) {
    if (slot == ItemEquipmentSlot::Head) StartAnimationOnCharacter(CharacterAnimations::NewHelmet);
    if (slot == ItemEquipmentSlot::Torso) StartAnimationOnCharacter(CharacterAnimations::NewTorso);
    if (slot == ItemEquipmentSlot::Legs) StartAnimationOnCharacter(CharacterAnimations::NewLegs);
}

void CharacterVisualController::StartAnimationOnCharacter(CharacterAnimations animation) {
    ::CharacterAnimationController* controller = CharacterAnimationController.Get();
    engine::Animator* animator = controller != nullptr ? controller->CharacterAnimator.Get() : nullptr;
    if (animator == nullptr) {
        Log::Warning("'{}' has no character animation controller for the equip animation",
                     gameObject().name());
        return;
    }
    animator->SetTrigger("NewItem");
    // The enum value selects the reaction as a number: NewLegs is sent as 2.0.
    animator->SetFloat("ItemAnimationValue", static_cast<float>(animation));
}

// Without an animation controller the request is dropped silently, unlike the equip reaction,
// which logs a warning.
void CharacterVisualController::SetAnimationToSate(CharacterAnimationState state) {
    if (::CharacterAnimationController* controller = CharacterAnimationController.Get())
        controller->SetAnimationState(state);
}

REFLECT(CharacterVisualController, FIELD(ItemParents), FIELD(RigBase), FIELD(EmptyParentPrefab),
        FIELD(IsMale), FIELD(SkinnedMeshRendererTorso), FIELD(SkinnedMeshRendererPants), FIELD(FemaleTorso),
        FIELD(FemaleLegs), FIELD(MaleAvatar), FIELD(FemaleAvatar), FIELD(HelmetWhenNull),
        FIELD(CharacterAnimationController), FIELD(OwnAnimator), FIELD(ShouldInitializeUsingStart),
        FIELD(parentNames), FIELD(FemaleHeadPosOffset), FIELD(FemaleHeadScale),
        FIELD(ShouldReWearPlayerItemsOnEnable), METHOD(Initialize));
