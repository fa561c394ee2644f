/*
 * Names the attachment slots for log messages, shows the head variant that fits the body, and
 * registers the item parts' fields for reflection.
 */
#include "bike/rider/character_items.h"

#include "bike/rider/rider_hooks.h"
#include "engine/render/render_fields.h"
#include "engine/scene/scene_object.h"

std::string ParentSlotName(ItemEquipmentParentSlot slot) {
    // The order must follow the numbering of ItemEquipmentParentSlot, since the value is used as
    // the index.
    static const char* const kNames[] = {"Head",     "ShoulderLeft", "ShoulderRight", "ArmLeft",   "ArmRight",
                                         "HandLeft", "HandRight",    "Torso",         "HipLeft",   "HipRight",
                                         "ShinLeft", "ShinRight",    "FootLeft",      "FootRight", "Stomach"};
    const int i = static_cast<int>(slot);
    // Slot 2 gives "ShoulderRight"; 15 is past the last name and gives "15".
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : std::to_string(i);
}

// Sets the ordinary pair first, then lets the menu pair take over when no level is running. Either
// list may be short or hold empty references.
void CharacterHead::SetHeadTo(bool isMale) {
    if (HeadChoises.size() > 0) {
        if (engine::SceneObject* male = HeadChoises[0].Get()) male->SetActive(isMale);
    }
    if (HeadChoises.size() > 1) {
        if (engine::SceneObject* female = HeadChoises[1].Get()) female->SetActive(!isMale);
    }
    // Without both menu variants the ordinary head chosen above stays visible, in the menu too.
    if (HeadChoisesMenu.size() < 2 || RiderHooks::Current().IsLevelRunning()) return;
    // Both ordinary heads are switched off again, or one would show together with the menu head.
    for (const auto& head : HeadChoises) {
        if (engine::SceneObject* o = head.Get()) o->SetActive(false);
    }
    if (engine::SceneObject* male = HeadChoisesMenu[0].Get()) male->SetActive(isMale);
    if (engine::SceneObject* female = HeadChoisesMenu[1].Get()) female->SetActive(!isMale);
}

REFLECT(CharacterSlotItem, FIELD(ItemEquipmentParentSlot), FIELD(SpawnBothSides),
        FIELD(FemalePositionOffsets), FIELD(FemaleRotationOffsets), FIELD(FemaleScaleOffsets),
        FIELD(SetCurrentAsDefault), FIELD(SetCurrentAsUsed), FIELD(GetDefaultsAndUseThem));
REFLECT(CharacterItem, FIELD(ItemSlot), FIELD(DefaultParentedSlot), FIELD(ItemMaterialForSlot), FIELD(itemId),
        FIELD(RenderedMesh), FIELD(RenderedMeshFemale), FIELD(SlotObjects),
        METHOD(EquipObjectsToCorrectSlot));
REFLECT(BikeItem, FIELD(ItemSlot), FIELD(DefaultParentedSlot), FIELD(ItemMaterialForSlot), FIELD(itemId),
        FIELD(SlotObjects), METHOD(EquipObjectsToCorrectSlot));
REFLECT(CharacterHead, FIELD(HeadChoises), FIELD(HeadChoisesMenu));
REFLECT(CreateItemParentsForCharacter);
