#pragma once

#include <vector>

#include "bike/rider/character_items.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}
class CharacterVisualController;

// Items on a bike, by ItemEquipmentSlotBike, on the bike's attachment points; the rider's mechanism without
// body meshes or offsets. Nothing in the game equips bike items yet.
class BikeVisualController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<engine::Ref<BikeItem>> WornItemCopies{2};
    std::vector<engine::Ref<engine::Transform>> ItemParents;  // indexed like ItemEquipmentParentSlot

    void EquipItem(int id, ItemEquipmentSlotBike slot, bool saveAsEquipped, bool animateEquip);
    static int GetOppositeSlot(int slot) { return slot - 1; }
};

// The menu's tournament opponent: dressed from the opponent's drive each time it is switched on.
class OnlinePlayerGearController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<CharacterVisualController> Character;

protected:
    void OnEnable() override;
};
