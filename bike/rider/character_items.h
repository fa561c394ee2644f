#pragma once
// The parts of a wearable item template: the item (CharacterItem or, on a bike, BikeItem), the pieces that
// go onto bones (CharacterSlotItem) and, for heads, the male and female head variants (CharacterHead).

#include <memory>
#include <string>
#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "engine/base/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflection.h"

class CharacterSlotItem;

enum class CharacterBodyType : int { Male = 0, Female = 1 };
// The equip reaction of the menu character; the value of its "ItemAnimationValue".
enum class CharacterAnimations : int { NewHelmet = 0, NewTorso = 1, NewLegs = 2 };

// Name of an attachment bone slot ("ShoulderRight"), or its number outside the enum.
std::string ParentSlotName(ItemEquipmentParentSlot slot);

// One piece of an item: put onto its bone when worn, and with SpawnBothSides mirrored onto the bone one
// lower (the left twin of a right-side bone). The female offsets are its local pose on a female body.
class CharacterSlotItem : public engine::Component {
public:
    ::ItemEquipmentParentSlot ItemEquipmentParentSlot = ::ItemEquipmentParentSlot::Head;
    bool SpawnBothSides = false;
    engine::Vector3 FemalePositionOffsets;
    engine::Vector3 FemaleRotationOffsets;  // Euler degrees
    engine::Vector3 FemaleScaleOffsets;
    // Authoring switches, not read by the game.
    bool SetCurrentAsDefault = false;
    bool SetCurrentAsUsed = false;
    bool GetDefaultsAndUseThem = false;

    engine::Vector3 GetOffsetPos() const { return FemalePositionOffsets; }
    engine::Vector3 GetOffsetRot() const { return FemaleRotationOffsets; }
    engine::Vector3 GetOffsetScale() const { return FemaleScaleOffsets; }
};

// A wearable rider item (the catalogue's template root). Torso and legs items also dress the body: their
// material and mesh go onto the body renderer of their slot.
class CharacterItem : public engine::Component {
public:
    ItemEquipmentSlot ItemSlot = ItemEquipmentSlot::Head;
    ItemEquipmentParentSlot DefaultParentedSlot = ItemEquipmentParentSlot::Head;  // the copy's bone
    std::shared_ptr<engine::Material> ItemMaterialForSlot;
    int itemId = -1;                                   // the catalogue id
    std::shared_ptr<engine::Mesh> RenderedMesh;        // male body
    std::shared_ptr<engine::Mesh> RenderedMeshFemale;  // female body
    std::vector<engine::Ref<CharacterSlotItem>> SlotObjects;

    void SetItemId(int id) { itemId = id; }
    int GetItemId() const { return itemId; }
    const std::vector<engine::Ref<CharacterSlotItem>>& GetAllSlotObjects() const { return SlotObjects; }
    void EquipObjectsToCorrectSlot() {}  // the pieces are placed by the visual controller
};

// The same for items on a bike.
class BikeItem : public engine::Component {
public:
    ItemEquipmentSlot ItemSlot = ItemEquipmentSlot::Head;
    ItemEquipmentParentSlot DefaultParentedSlot = ItemEquipmentParentSlot::Head;
    std::shared_ptr<engine::Material> ItemMaterialForSlot;  // not read
    int itemId = -1;
    std::vector<engine::Ref<CharacterSlotItem>> SlotObjects;

    void SetItemId(int id) { itemId = id; }
    int GetItemId() const { return itemId; }
    const std::vector<engine::Ref<CharacterSlotItem>>& GetAllSlotObjects() const { return SlotObjects; }
    void EquipObjectsToCorrectSlot() {}
};

// Inside a head item: [0] the male head, [1] the female one; the menu variants replace them in the menu.
class CharacterHead : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> HeadChoises;
    std::vector<engine::Ref<engine::SceneObject>> HeadChoisesMenu;

    void SetHeadTo(bool isMale);
};

// An authoring tool that builds the attachment bones; nothing in the game.
class CreateItemParentsForCharacter : public engine::Component {};
