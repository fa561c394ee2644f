// Dressing rider models: worn copies on the bones, body meshes by item and body type, mirrored pieces,
// ghosts and the menu character's moods.
#include <gtest/gtest.h>

#include "bike/rider/character_animation_controller.h"
#include "bike/rider/character_visual_controller.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/rider/rider_fixture.h"

namespace rider_testing {
namespace {

using engine::Transform;
using engine::Vector3;

// The tests share one order of work: prepare the store and the catalogue, place the rider, step a
// frame so that it dresses itself, then read its bones, meshes and worn copies.
class RiderVisualsTest : public RiderFixture {
protected:
    // Whatever the rider should pick up from the store or the catalogue has to be in place before
    // this call, because the frame below already dresses it.
    CharacterVisualController& MenuRider() {
        engine::SceneObject& o = Place("templates/rider/menu_rider.json");
        Frames(1);  // dressed at its first frame
        return *o.GetComponent<CharacterVisualController>();
    }
    // The enum value is the index into ItemParents, so that list must be filled up to the slot
    // asked for.
    static Transform& BoneOf(CharacterVisualController& c, ItemEquipmentParentSlot slot) {
        return *c.ItemParents[static_cast<size_t>(slot)].Get();
    }
    static const engine::Mesh* TorsoMesh(CharacterVisualController& c) {
        return c.SkinnedMeshRendererTorso->sharedMesh.get();
    }
    // Needs a slot that holds a copy: the result is a reference, and an empty slot has nothing to
    // refer to.
    static const CharacterItem& Worn(CharacterVisualController& c, ItemEquipmentSlot slot) {
        return *c.WornItemCopies[static_cast<size_t>(slot)].Get();
    }
};

TEST_F(RiderVisualsTest, TheSavedWornItemsDressTheModelOnItsBones) {
    // The list is indexed by slot: head, torso, back, legs, hands, feet. Here the head wears item
    // 3 and the feet item 2.
    store->SetPlayerWornItems(std::vector<int>{3, 1, 2, 1, 5, 2});
    // The manager was started in SetUp, before this list was stored, so it has to read the player
    // data again.
    items->GetAllPlayerData();
    CharacterVisualController& rider = MenuRider();
    ASSERT_TRUE(rider.isInitialized);
    // Fatal on purpose: the loop below indexes six entries.
    ASSERT_EQ(rider.WornItemCopies.size(), 6u);
    const int expected[] = {3, 1, 2, 1, 5, 2};
    for (int s = 0; s < 6; ++s) {
        const CharacterItem* copy = rider.WornItemCopies[static_cast<size_t>(s)].Get();
        ASSERT_NE(copy, nullptr) << s;
        EXPECT_EQ(copy->itemId, expected[s]);
        EXPECT_EQ(static_cast<int>(copy->ItemSlot), s);
    }
    EXPECT_FALSE(rider.HelmetWhenNull->gameObject().activeSelf());
    // The helmet went onto the head bone, the gloves onto both hands (the left one mirrored).
    const Transform& head = BoneOf(rider, ItemEquipmentParentSlot::Head);
    EXPECT_NE(head.Find("Helmet"), nullptr);
    EXPECT_NE(BoneOf(rider, ItemEquipmentParentSlot::HandRight).Find("Glove"), nullptr);
    const Transform& leftHand = BoneOf(rider, ItemEquipmentParentSlot::HandLeft);
    // Exactly one child, so that GetChild(0) below is certain to be the mirrored glove.
    ASSERT_EQ(leftHand.ChildCount(), 1);
    EXPECT_EQ(leftHand.GetChild(0)->LocalScale(), Vector3(-1, 1, 1));
    // The leather jacket dresses the torso: its mesh and its material.
    const CharacterItem& jacket = Worn(rider, ItemEquipmentSlot::Torso);
    EXPECT_EQ(TorsoMesh(rider), jacket.RenderedMesh.get());
    EXPECT_EQ(rider.SkinnedMeshRendererTorso->sharedMaterial(), jacket.ItemMaterialForSlot);
    // The item's material took the first of the two slots, the one sharedMaterial() reads.
    EXPECT_EQ(rider.SkinnedMeshRendererTorso->sharedMaterials().size(), 2u) << "the skin slot stays";
}

TEST_F(RiderVisualsTest, WithoutACatalogueThePlaceholderHelmetShows) {
    // Has to come before the rider is placed, as dressing happens in its first frame. TearDown
    // resets the same pointer again, which does nothing on an empty one.
    items.reset();
    CharacterVisualController& rider = MenuRider();
    EXPECT_FALSE(rider.isInitialized);
    EXPECT_TRUE(rider.WornItemCopies.empty());
    EXPECT_TRUE(rider.HelmetWhenNull->gameObject().activeSelf());
}

TEST_F(RiderVisualsTest, BodyTypeSwapsTheBodyMeshesAndStoresTheChoice) {
    // Stored body type 1 is female and 0 is male, as the checks after each switch below show.
    store->SetSelectedBodyType(1);
    CharacterVisualController& rider = MenuRider();
    ASSERT_FALSE(rider.IsMale);
    EXPECT_EQ(TorsoMesh(rider), rider.FemaleTorso.get());
    EXPECT_EQ(rider.SkinnedMeshRendererPants->sharedMesh.get(), rider.FemaleLegs.get());
    // The new item brings its own female torso mesh, which replaces the bare female body mesh
    // checked above.
    rider.EquipItem(2, ItemEquipmentSlot::Torso, true, false);
    const CharacterItem& top = Worn(rider, ItemEquipmentSlot::Torso);
    EXPECT_EQ(TorsoMesh(rider), top.RenderedMeshFemale.get());
    EXPECT_EQ(rider.SkinnedMeshRendererTorso->sharedMaterial(), top.ItemMaterialForSlot);
    EXPECT_EQ(items->GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot::Torso), 2);

    // Switching the body type keeps the top on but takes its male mesh, stores the choice and puts
    // the head bone back to scale one.
    rider.SetGenderSpecificValues(true);
    EXPECT_TRUE(rider.IsMale);
    EXPECT_EQ(store->SelectedBodyType(), 0);
    EXPECT_EQ(TorsoMesh(rider), Worn(rider, ItemEquipmentSlot::Torso).RenderedMesh.get());
    EXPECT_EQ(BoneOf(rider, ItemEquipmentParentSlot::Head).LocalScale(), Vector3::one());
    rider.SetGenderTo(false);
    EXPECT_EQ(store->SelectedBodyType(), 1);
    EXPECT_EQ(TorsoMesh(rider), rider.FemaleTorso.get());
    EXPECT_EQ(BoneOf(rider, ItemEquipmentParentSlot::Head).LocalScale(), rider.FemaleHeadScale);

    // A zero scale counts as not set: applied as it stands it would shrink the head to nothing, so
    // the bone gets scale one instead.
    rider.FemaleHeadScale = Vector3::zero();
    rider.SetGenderSpecificValues(false);
    EXPECT_EQ(BoneOf(rider, ItemEquipmentParentSlot::Head).LocalScale(), Vector3::one());
}

// Starts on a female body dressed in items that a male body can't wear, then switches. Each of
// those slots must fall back to item 0, both on the model and in the player's data.
TEST_F(RiderVisualsTest, AFemaleOnlyItemGivesWayToTheDefaultOnAMaleBody) {
    store->SetSelectedBodyType(1);
    store->SetPlayerWornItems(
        std::vector<int>{5, 4, 0, 4, 4, 4});  // tiara, flower top, skirt, lace gloves, heeled boots
    items->GetAllPlayerData();
    CharacterVisualController& rider = MenuRider();
    EXPECT_EQ(Worn(rider, ItemEquipmentSlot::Head).itemId, 5);
    rider.SetGenderSpecificValues(true);
    // The back slot is left out because it wore item 0 from the start and would prove nothing.
    for (ItemEquipmentSlot s : {ItemEquipmentSlot::Head, ItemEquipmentSlot::Torso, ItemEquipmentSlot::Legs,
                                ItemEquipmentSlot::Hands, ItemEquipmentSlot::Feet}) {
        EXPECT_EQ(Worn(rider, s).itemId, 0) << SlotName(s);
        EXPECT_EQ(items->GetItemIdOfCurrentlyWornItemInSlot(s), 0) << "item 0 is recorded as worn";
    }
}

TEST_F(RiderVisualsTest, MirroredPiecesGoOntoTheLeftTwinAndComeOffWhenTheItemChanges) {
    CharacterVisualController& rider = MenuRider();
    rider.EquipItem(4, ItemEquipmentSlot::Back, false, false);  // angel wings on the right shoulder, mirrored
    Transform& right = BoneOf(rider, ItemEquipmentParentSlot::ShoulderRight);
    Transform& left = BoneOf(rider, ItemEquipmentParentSlot::ShoulderLeft);
    // One piece on each side: the original on the right and its twin on the left.
    ASSERT_EQ(right.ChildCount(), 1);
    ASSERT_EQ(left.ChildCount(), 1);
    EXPECT_EQ(left.GetChild(0)->LocalScale(), Vector3(-1, 1, 1));
    // Position() is in world space, so the twin's scale of -1 on x shows up as a wing on the
    // negative side, while the original stays on the positive side.
    EXPECT_LT(left.GetChild(0)->Find("Wing")->Position().x, 0.0f);
    EXPECT_GT(right.GetChild(0)->Find("Wing")->Position().x, 0.0f);
    engine::CreateObject("Stray").transform().SetParent(&left, false);  // whatever else hangs there goes too
    rider.EquipItem(0, ItemEquipmentSlot::Back, false, false);
    // The children are counted after a further frame, so the test doesn't demand that the old
    // pieces vanish within the call.
    Frames(1);
    EXPECT_EQ(right.ChildCount(), 0);
    EXPECT_EQ(left.ChildCount(), 0);
}

// A piece on the head bone that asks for a mirrored twin has no bone below it: it is worn alone.
TEST_F(RiderVisualsTest, AHeadPieceAskingForATwinIsWornAlone) {
    // A copy of the catalogue is edited, and a new manager is built from it. Head item 0 is the
    // one to change because a fresh save wears item 0, so the rider puts this piece on without any
    // equip call.
    ItemDataAllSO catalogue = items->ItemDataAllSO;
    catalogue.AllHeadItems[0].ItemPrefab = "rider-test/head_piece_both_sides.json";
    items = std::make_unique<ItemDataManager>(catalogue);
    items->Start();
    // Capturing starts before the rider is placed, since the message is logged while it dresses in
    // its first frame.
    engine::LogCapture log;
    CharacterVisualController& rider = MenuRider();
    const Transform& head = BoneOf(rider, ItemEquipmentParentSlot::Head);
    EXPECT_NE(head.Find("Crown"), nullptr);
    EXPECT_TRUE(log.Contains("No bone below Head"));
}

TEST_F(RiderVisualsTest, AGhostIsDressedFromItsProfileAndLeavesThePlayersChoiceAlone) {
    // MenuRider() won't do here: it steps a frame, and the ghost's profile has to be set before
    // the first one.
    engine::SceneObject& o = Place("templates/rider/menu_rider.json");
    CharacterVisualController& ghost = *o.GetComponent<CharacterVisualController>();
    // Keeps the component from dressing itself from the player's saved choice at its start, so
    // that SetGhost alone decides what is worn.
    ghost.ShouldInitializeUsingStart = false;
    TrackData drive;
    drive.Profile.IsMale = false;
    drive.Profile.Items = std::vector<int>{6, 99, -3, 2, 1, 1};  // two ids name no item: their defaults
    ghost.SetGhost(drive);
    Frames(1);
    EXPECT_FALSE(ghost.IsMale);
    // The ghost is female, yet the stored choice is still 0: dressing a ghost must not write to
    // the player's save.
    EXPECT_EQ(store->SelectedBodyType(), 0);
    EXPECT_EQ(Worn(ghost, ItemEquipmentSlot::Head).itemId, 6);
    // Id 99 for the torso and -3 for the back are outside the catalogue, one past each end, and
    // both become item 0. The valid ids around them are kept.
    EXPECT_EQ(Worn(ghost, ItemEquipmentSlot::Torso).itemId, 0);
    EXPECT_EQ(Worn(ghost, ItemEquipmentSlot::Back).itemId, 0);
    EXPECT_EQ(Worn(ghost, ItemEquipmentSlot::Legs).itemId, 2);
    EXPECT_EQ(items->GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot::Head), 0) << "the player's own";
    // Entry 0 is the head slot. Passing true extends the search to inactive children.
    const CharacterHead* head = ghost.WornItemCopies[0]->GetComponentInChildren<CharacterHead>(true);
    ASSERT_NE(head, nullptr);
    // On this female ghost the head item shows its second choice and hides the first.
    EXPECT_FALSE(head->HeadChoises[0]->activeSelf());
    EXPECT_TRUE(head->HeadChoises[1]->activeSelf());
}

TEST_F(RiderVisualsTest, SlotsPastTheWornListAndUnknownBonesAreRefused) {
    CharacterVisualController& rider = MenuRider();
    engine::LogCapture log;
    // The slots run from 0 to 5, so 6 is the first value past the end and must be refused before
    // it is used as an index.
    rider.EquipItem(1, static_cast<ItemEquipmentSlot>(6), true, false);
    EXPECT_TRUE(log.Contains("WTF slot is too big!"));
    // Indices 0 to 6 remain, which leaves the feet item with a bone index past the end of the
    // list.
    rider.ItemParents.resize(7);  // the foot bones are gone
    rider.EquipItem(2, ItemEquipmentSlot::Feet, false, false);
    EXPECT_TRUE(log.Contains("ITEMPARENT LIST IS TOO SHORT FOR THE ITEM"));
    // The old item is removed before the new bone is looked up, so a refused item leaves the slot
    // empty instead of keeping the previous boots.
    EXPECT_EQ(rider.WornItemCopies[5].Get(), nullptr) << "the old boots came off all the same";
}

// The menu character's moods through the override slots, at the speed drawn when it was switched on.
TEST_F(RiderVisualsTest, MoodsPlayTheirClipsAndTheBodyTypePicksTheIdle) {
    engine::SceneObject& o = Place("templates/rider/menu_rider.json");
    auto& moods = *o.GetComponent<CharacterAnimationController>();
    auto& animator = *o.GetComponent<engine::Animator>();
    Frames(1);
    ASSERT_TRUE(moods.animatorOverrideController);
    // The speed is drawn at random, so the test can check the range but no exact value. Every wait
    // below has to be long enough for the slowest draw.
    EXPECT_GE(moods.randomPlaySpeed, 0.9f);
    EXPECT_LE(moods.randomPlaySpeed, 1.1f);
    o.GetComponent<CharacterVisualController>()->SetGenderSpecificValues(true);  // female
    EXPECT_EQ(moods.animatorOverrideController->GetClip("Idle"), moods.IdleClips[1].asset);
    EXPECT_EQ(animator.GetAvatar(), moods.FemaleAvatar.asset);
    EXPECT_FLOAT_EQ(animator.speed, moods.randomPlaySpeed);
    Frames(20);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));

    moods.SetAnimationState(CharacterAnimationState::Greeting);
    // Which of the two greeting clips plays is drawn too, so either one is accepted.
    const auto greeting = moods.animatorOverrideController->GetClip("Greeting");
    EXPECT_TRUE(greeting == moods.GreetingClips[0].asset || greeting == moods.GreetingClips[1].asset);
    // A trigger waits for the running cross-fade, and fades slow down with the drawn speed (0.9 at the
    // least): 20 frames were too few below 1.
    Frames(40);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Greeting"));
    // That is three seconds at the default 1/60 s step, enough for the greeting to end and fade
    // back to idle.
    Frames(180);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle")) << "a mood plays once";

    // The last argument is true here, unlike the other EquipItem calls in these tests, and the
    // NewLegs mood follows from it.
    o.GetComponent<CharacterVisualController>()->EquipItem(3, ItemEquipmentSlot::Legs, true, true);
    Frames(20);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("NewLegs"));

    moods.WinClips.clear();  // a short list is the content check's to refuse; here it costs the mood only
    engine::LogCapture log;
    moods.SetAnimationState(CharacterAnimationState::Win);
    EXPECT_TRUE(log.Contains("no clip"));
}

}  // namespace
}  // namespace rider_testing
