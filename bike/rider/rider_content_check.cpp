/*
 * Checks the authored rider content against what the rider components need at run time and returns
 * the problems as text. CheckRiderContent loads the JSON templates lying directly in the two rider
 * folders and runs the rider, mood and model checks on the components it finds there, then goes
 * through the item catalogue slot by slot. The checks share one Report, whose location has to be
 * set before they run, and they carry on after a failure unless the next step needs the missing
 * object. An empty result means that no check failed.
 */
#include "bike/rider/rider_content_check.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "bike/rider/character_animation_controller.h"
#include "bike/rider/character_items.h"
#include "bike/rider/character_visual_controller.h"
#include "bike/rider/driver_animations.h"
#include "bike/wheel.h"
#include "core/catalogues/item_catalogue.h"
#include "engine/anim/animator.h"
#include "engine/anim/pose_constraints.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

constexpr int kParentSlots = 15;  // ItemEquipmentParentSlot, Stomach included
// The template folders that hold riders and rider models.
constexpr const char* kRiderFolders[] = {"templates/bikes", "templates/rider"};

// Collects failures without stopping. The message passed to Check is built even when the check
// holds, so it must not dereference a pointer that the same check tests for null.
struct Report {
    std::vector<std::string> problems;
    std::string where;
    void Check(bool ok, const std::string& what) {
        if (!ok) problems.push_back(where + ": " + what);
    }
};

// A parameter of the right name but another type counts as missing, since a trigger cannot stand
// in for a float.
bool HasParameter(const engine::AnimatorController& c, std::string_view name,
                  engine::AnimatorParameterType type) {
    const int i = c.FindParameter(name);
    return i >= 0 && c.parameters[static_cast<size_t>(i)].type == type;
}

// The authored controller asset comes first, and the runtime controller is used only when there is
// none. The result can be null, which callers have to test.
const engine::AnimatorController* ControllerOf(const engine::Animator* animator) {
    if (animator == nullptr) return nullptr;
    return animator->controller.asset ? animator->controller.asset.get()
                                      : animator->RuntimeController().get();
}

// The loop repeats the filter of DriverAnimations::CollectBodyParts for the player layer: not the
// root's own body, not another layer, not a wheel. If one filter changes the other has to follow,
// or the count here no longer matches the parts the rider really uses.
void CheckRider(const engine::SceneObject& root, const DriverAnimations& rider, Report& r) {
    // The parts the component collects at its first frame.
    int parts = 0;
    for (const engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>(true)) {
        if (&body->gameObject() == &root || body->gameObject().layer() != DriverAnimations::kPlayerLayer)
            continue;
        if (body->GetComponent<Wheel>() != nullptr) continue;
        ++parts;
        r.Check(body->GetComponent<engine::Collider>() != nullptr,
                "body part '" + body->gameObject().name() + "' has no collider");
    }
    // The camera part is an index, so the count must be greater than it: ten parts have indices 0
    // to 9 and fail, eleven pass.
    r.Check(parts > DriverAnimations::kCameraBodyPart,
            "the rider has " + std::to_string(parts) + " body parts; it needs at least " +
                std::to_string(DriverAnimations::kCameraBodyPart + 1) + " (the camera follows part " +
                std::to_string(DriverAnimations::kCameraBodyPart) + ")");
    // DriverAnimations handles two constraints and takes the first child of each as the point it
    // moves. Once aims is false the && stops before c is used, so a null constraint is reported
    // and not dereferenced.
    bool aims = rider.HipRotationConstraints.size() == 2;
    for (const auto& c : rider.HipRotationConstraints)
        aims = aims && c.Get() != nullptr && c->transform().ChildCount() > 0;
    r.Check(aims, "the rider needs two hip aim constraints, each with a child as its aim target");
    if (rider.OverrideHipRotation) {
        const RotationConstraints& d = rider.HipRotationConstraintsData;
        // The size test has to come first: with fewer than two targets, begin() + 2 would lie past
        // the end of the list.
        r.Check(rider.HipRotationTargets.size() >= 2 &&
                    std::all_of(rider.HipRotationTargets.begin(), rider.HipRotationTargets.begin() + 2,
                                [](const auto& t) { return t.Get() != nullptr; }),
                "the hip aim constraints need two reference targets");
        // At run time a list that is too short raises no error; UpdateHipConstraint just leaves
        // that constraint's target unturned. This check is what makes the gap visible.
        r.Check(d.ForwardRotationDeltaOffsets.size() >= 2 && d.IdleRotationDeltaOffsets.size() >= 2 &&
                    d.BackwardRotationDeltaOffsets.size() >= 2,
                "the hip aim angle keys need one entry per aim constraint");
    }
    r.Check(rider.HipConstraint.Get() != nullptr, "the rider has no hip position constraint");
    r.Check(rider.AnimationHelperTransform.Get() != nullptr, "the rider has no lean driver");
    const engine::AnimatorController* ride = ControllerOf(rider.Animator.Get());
    r.Check(ride != nullptr, "the rider's animator has no controller");
    if (ride == nullptr) return;
    // These are the names DriverAnimations::UpdateInput sends, so renaming one there means
    // changing it here and in the controller.
    for (const char* t : {"Right", "Left", "FromRight", "FromLeft"})
        r.Check(HasParameter(*ride, t, engine::AnimatorParameterType::Trigger),
                std::string("the riding controller has no trigger \"") + t + "\"");
}

// One clip that does not load fails the whole list, even if enough others do. The number reported
// is the length of the list, so three entries with one broken read as "has 3".
void CheckClips(const std::vector<engine::AssetRef<engine::AnimationClip>>& clips, size_t needed,
                const char* name, Report& r) {
    const bool loaded =
        std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c.asset != nullptr; });
    r.Check(clips.size() >= needed && loaded, std::string(name) + " needs at least " +
                                                  std::to_string(needed) + " clip(s) that load, has " +
                                                  std::to_string(clips.size()));
}

void CheckMoods(const CharacterAnimationController& moods, Report& r) {
    CheckClips(moods.IdleClips, 2, "IdleClips (male, female)", r);
    CheckClips(moods.GreetingClips, 1, "GreetingClips", r);
    CheckClips(moods.WinClips, 1, "WinClips", r);
    CheckClips(moods.LoseClips, 1, "LoseClips", r);
    const engine::AnimatorController* c = ControllerOf(moods.CharacterAnimator.Get());
    r.Check(c != nullptr && !c->layers.empty(), "the menu character's animator has no controller");
    // The lookups below go to layer 0, so a controller without layers ends the check here.
    if (c == nullptr || c->layers.empty()) return;
    for (const char* mood : {"Idle", "Greeting", "Win", "Lose"}) {
        // Finding the state by name is not enough: its slot must carry the mood's name too.
        // FindState's result is tested before it is used as an index.
        const int s = c->layers[0].FindState(mood);
        r.Check(s >= 0 && c->layers[0].states[static_cast<size_t>(s)].slot == mood,
                std::string("the menu controller has no state \"") + mood + "\" with that override slot");
        r.Check(HasParameter(*c, mood, engine::AnimatorParameterType::Trigger),
                std::string("the menu controller has no trigger \"") + mood + "\"");
    }
    r.Check(HasParameter(*c, "NewItem", engine::AnimatorParameterType::Trigger),
            "the menu controller has no trigger \"NewItem\"");
    r.Check(HasParameter(*c, "ItemAnimationValue", engine::AnimatorParameterType::Float),
            "the menu controller has no float \"ItemAnimationValue\"");
}

// Tests that mesh and skeleton belong together: one weight entry per vertex, one bind pose per
// bone, no null bone, and no vertex naming a bone beyond the list. With 20 bones the highest index
// allowed is 19. All four indices of a vertex count, including those whose weight is zero.
void CheckSkin(const engine::SkinnedMeshRenderer* renderer, const char* name, Report& r) {
    r.Check(renderer != nullptr && renderer->sharedMesh != nullptr,
            std::string("no ") + name + " body renderer");
    if (renderer == nullptr || !renderer->sharedMesh) return;
    const engine::Mesh& mesh = *renderer->sharedMesh;
    int highest = -1;
    for (const engine::BoneWeight& w : mesh.boneWeights())
        highest = std::max({highest, w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3});
    const auto bones = static_cast<int>(renderer->bones.size());
    r.Check(mesh.boneWeights().size() == mesh.vertices().size() && highest < bones &&
                static_cast<int>(mesh.bindposes.size()) == bones &&
                std::all_of(renderer->bones.begin(), renderer->bones.end(),
                            [](const auto& b) { return b.Get() != nullptr; }),
            std::string("the ") + name + " mesh does not fit its " + std::to_string(bones) + " bones");
}

void CheckModel(const CharacterVisualController& model, Report& r) {
    r.Check(static_cast<int>(model.ItemParents.size()) >= kParentSlots,
            "ItemParents holds " + std::to_string(model.ItemParents.size()) + " attachment nodes, needs " +
                std::to_string(kParentSlots));
    // Stops at the shorter of the two lengths, so a list that is too short is reported once by the
    // count above and not again for its missing slots.
    for (size_t i = 0; i < model.ItemParents.size() && i < static_cast<size_t>(kParentSlots); ++i) {
        const engine::Transform* node = model.ItemParents[i].Get();
        const std::string slot = ParentSlotName(static_cast<ItemEquipmentParentSlot>(i));
        r.Check(node != nullptr, "no attachment node for " + slot);
        // Names are compared only as far as parentNames reaches. A node passes if it is the named
        // bone itself or a direct child of it; a deeper descendant fails.
        if (node == nullptr || i >= model.parentNames.size()) continue;
        const std::string& bone = model.parentNames[i];
        const bool named = node->gameObject().name() == bone ||
                           (node->Parent() != nullptr && node->Parent()->gameObject().name() == bone);
        r.Check(named, "the attachment node for " + slot + " is not on the bone \"" + bone + "\"");
    }
    CheckSkin(model.SkinnedMeshRendererTorso.Get(), "torso", r);
    CheckSkin(model.SkinnedMeshRendererPants.Get(), "pants", r);
    r.Check(model.FemaleTorso != nullptr && model.FemaleLegs != nullptr, "no female body meshes");
}

// Compares a catalogue record with the template it points to. The id and slot are stored in both
// places and have to agree.
void CheckItem(const SingleItemData& record, ItemEquipmentSlot slot, Report& r) {
    const engine::Template* t = engine::LoadTemplate(record.ItemPrefab);
    r.Check(t != nullptr, "the template " + record.ItemPrefab + " does not load");
    const CharacterItem* item = t != nullptr ? t->Root().GetComponent<CharacterItem>() : nullptr;
    // A template that did not load has been reported already, so it passes here and does not
    // produce a second message for the same cause.
    r.Check(t == nullptr || item != nullptr, record.ItemPrefab + " has no CharacterItem");
    if (item == nullptr) return;
    r.Check(item->itemId == record.ItemId, record.ItemPrefab + " says item " + std::to_string(item->itemId));
    r.Check(item->ItemSlot == slot, record.ItemPrefab + " says slot " + SlotName(item->ItemSlot));
    r.Check(static_cast<int>(item->DefaultParentedSlot) < kParentSlots,
            record.ItemPrefab + ": no such bone slot");
    for (const auto& ref : item->SlotObjects) {
        const CharacterSlotItem* piece = ref.Get();
        r.Check(piece != nullptr, record.ItemPrefab + ": a piece reference names nothing");
        if (piece == nullptr) continue;
        const int bone = static_cast<int>(piece->ItemEquipmentParentSlot);
        r.Check(bone >= 0 && bone < kParentSlots, record.ItemPrefab + ": piece on no such bone slot");
        // A mirrored piece goes to the bone slot one below its own, as
        // CharacterVisualController::GetOppositeSlot computes it. Slot 5 mirrors to 4, but slot 0
        // would give -1, which is no bone.
        r.Check(!piece->SpawnBothSides || bone > 0,
                record.ItemPrefab + ": piece '" + piece->gameObject().name() + "' mirrors off the head bone");
    }
    // Items in these two slots dress the body itself, so they need a mesh for either body type and
    // a material.
    if (slot == ItemEquipmentSlot::Torso || slot == ItemEquipmentSlot::Legs) {
        r.Check(item->RenderedMesh && item->RenderedMeshFemale && item->ItemMaterialForSlot,
                record.ItemPrefab + " needs male and female body meshes and a material");
    }
    if (slot == ItemEquipmentSlot::Head) {
        const CharacterHead* head = t->Root().GetComponentInChildren<CharacterHead>(true);
        r.Check(head != nullptr && head->HeadChoises.size() >= 2,
                record.ItemPrefab + " needs a male and a female head");
    }
}

}  // namespace

std::vector<std::string> CheckRiderContent(const ItemDataAllSO& catalogue) {
    Report r;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return {"rider content: no engine to load the templates with"};
    std::vector<std::string> files;
    for (const char* folder : kRiderFolders) {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(engine->ContentDir()) / folder;
        // Subfolders are not visited. A folder that cannot be opened sets ec, which ends the loop
        // without adding a problem. Advancing with increment(ec) reports an error the same way,
        // where ++ would throw.
        for (auto it = std::filesystem::directory_iterator(dir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.push_back(std::filesystem::relative(it->path(), engine->ContentDir()).generic_string());
        }
    }
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        r.where = file;
        const engine::Template* t = engine::LoadTemplate(file);
        if (t == nullptr) continue;  // the scene and template checks report what does not load
        const engine::SceneObject& root = t->Root();
        // The rider component is looked for on the root only, whereas menu characters and models
        // may sit anywhere below it, several to a template.
        if (const auto* rider = root.GetComponent<DriverAnimations>()) CheckRider(root, *rider, r);
        for (const auto* moods : root.GetComponentsInChildren<CharacterAnimationController>(true))
            CheckMoods(*moods, r);
        for (const auto* model : root.GetComponentsInChildren<CharacterVisualController>(true))
            CheckModel(*model, r);
    }
    r.where = "Items";
    for (int s = 0; s < kItemSlotCount; ++s) {
        const auto slot = static_cast<ItemEquipmentSlot>(s);
        // A slot without a list is skipped and not reported as a problem.
        if (const std::vector<SingleItemData>* list = catalogue.GetItemDataForSlot(slot)) {
            for (const SingleItemData& record : *list)
                CheckItem(record, slot, r);
        }
    }
    return r.problems;
}
