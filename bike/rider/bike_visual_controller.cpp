/*
 * Swaps the item worn in one bike slot and passes a tournament opponent's drive to the character
 * that should look like them. An equip destroys the slot's present copy with its pieces, finds the
 * new item's template by id, instantiates it and moves its pieces to the attachment points they
 * name. WornItemCopies is the state kept between calls: it tells the next equip what to take off.
 * Pieces leave the copy's hierarchy when they are placed, so removal has to follow SlotObjects and
 * the bones.
 */
#include "bike/rider/bike_visual_controller.h"

#include <optional>
#include <string>

#include "bike/rider/character_visual_controller.h"
#include "bike/rider/rider_hooks.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Log;
using engine::Transform;

void BikeVisualController::EquipItem(int id, ItemEquipmentSlotBike slot, bool saveAsEquipped, bool) {
    const int s = static_cast<int>(slot);
    if (s < 0 || s >= static_cast<int>(WornItemCopies.size())) {
        Log::Error("WTF slot is too big!");
        return;
    }
    // Gives null both for an index outside the list and for an empty reference, so callers need a
    // single check.
    auto bone = [this](int index) -> Transform* {
        return index >= 0 && index < static_cast<int>(ItemParents.size())
                   ? ItemParents[static_cast<size_t>(index)].Get()
                   : nullptr;
    };
    // The old item goes before the new one is looked up, so an id that resolves to nothing leaves
    // the slot empty.
    if (BikeItem* old = WornItemCopies[static_cast<size_t>(s)].Get()) {
        for (const auto& ref : old->SlotObjects) {
            CharacterSlotItem* piece = ref.Get();
            if (piece == nullptr) continue;
            engine::Destroy(piece->gameObject());
            if (!piece->SpawnBothSides) continue;
            // The mirrored copy is not recorded anywhere, so it is found by its place: a piece for
            // slot 2 clears all children of bone 1, including those of other items.
            if (Transform* twin = bone(static_cast<int>(piece->ItemEquipmentParentSlot) - 1)) {
                // Walks a copy of the child list, so changes to the hierarchy during the loop
                // cannot disturb it.
                for (Transform* child : std::vector<Transform*>(twin->Children()))
                    engine::Destroy(child->gameObject());
            }
        }
        engine::Destroy(old->gameObject());
        WornItemCopies[static_cast<size_t>(s)].Reset();
    }
    ItemDataManager* items = ItemDataManager::Instance();
    const std::optional<std::string> path =
        items != nullptr ? items->GetItemWithIdToSlot(id, slot) : std::nullopt;
    const engine::Template* t = path ? engine::LoadTemplate(*path) : nullptr;
    const BikeItem* prototype = t != nullptr ? t->Root().GetComponent<BikeItem>() : nullptr;
    if (prototype == nullptr) return;
    const int defaultBone = static_cast<int>(prototype->DefaultParentedSlot);
    if (defaultBone < 0 || defaultBone >= static_cast<int>(ItemParents.size())) {
        Log::Error("ITEMPARENT LIST IS TOO SHORT FOR THE ITEM");
        return;
    }
    Transform* parent = bone(defaultBone);
    if (parent == nullptr) {
        Log::Error("DEFAULT EQUIP SLOT IS NULL FOR: {}", ParentSlotName(prototype->DefaultParentedSlot));
        parent = bone(0);
    }
    BikeItem* copy = engine::Instantiate(*t, parent).GetComponent<BikeItem>();
    if (copy == nullptr) return;
    for (const auto& ref : copy->SlotObjects) {
        CharacterSlotItem* piece = ref.Get();
        if (piece == nullptr) continue;
        const int slotIndex = static_cast<int>(piece->ItemEquipmentParentSlot);
        Transform* target = bone(slotIndex);
        if (target == nullptr) {
            Log::Error("ITEM EQUIPMENT SLOT IS NULL IN VISUAL CONTROLLER FOR: {}",
                       ParentSlotName(piece->ItemEquipmentParentSlot));
            // The piece stays under the item's copy, and the remaining pieces are still placed.
            continue;
        }
        piece->transform().SetParent(target, true);
        if (!piece->SpawnBothSides) continue;
        // For slot 0 this asks for index -1, which gives null, so the piece stays single.
        Transform* twin = bone(slotIndex - 1);
        if (twin == nullptr) {
            Log::Warning("No bone below {} for the mirrored copy of '{}'; it is left out",
                         ParentSlotName(piece->ItemEquipmentParentSlot), piece->gameObject().name());
            continue;
        }
        engine::Instantiate(piece->gameObject(), twin, true);
    }
    WornItemCopies[static_cast<size_t>(s)].Reset(copy);
    // Reached after a completed equip, so an id without a usable template is not saved as worn.
    if (saveAsEquipped && items != nullptr) items->SetWornBikeItemToSlot(id, slot);
}

void OnlinePlayerGearController::OnEnable() {
    CharacterVisualController* character = Character.Get();
    const TrackData* opponent = RiderHooks::Current().TournamentOpponentDrive();
    if (character != nullptr && opponent != nullptr) character->SetGhost(*opponent);
}

REFLECT(BikeVisualController, FIELD(ItemParents));
REFLECT(OnlinePlayerGearController, FIELD(Character));
