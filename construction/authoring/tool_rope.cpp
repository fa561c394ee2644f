// level_tool rope: control points, line and colliders of each rope, saved into their authored entries.
#include "construction/authoring/rope_creator.h"
#include "construction/authoring/tool_commands.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using Json = BakedScene::Json;

// For each rope, checks the needed entries first, then runs the three building steps, then copies
// the results into the JSON. A failed check leaves that rope unchanged, while ropes handled before
// it keep their new entries.
bool RunRope(ToolRun& run) {
    std::vector<RopeCreator*> ropes;
    if (!run.Targets<RopeCreator>("RopeCreator", ropes)) return false;
    for (RopeCreator* rope : ropes) {
        const std::string path = run.scene.PathOf(rope->gameObject());
        auto* line = rope->GetComponent<engine::LineRenderer>();
        Json* lineEntry = line != nullptr ? run.scene.ComponentEntryOf(*line) : nullptr;
        if (lineEntry == nullptr) return run.Fail(path + ": the rope needs a LineRenderer in the scene file");
        std::vector<Json*> inner;
        // Looks at two points at most. An unset reference still adds a null, so inner[i] always
        // belongs to AdditionalControlPoints[i].
        for (std::size_t i = 0; i < rope->AdditionalControlPoints.size() && i < 2; ++i) {
            engine::Transform* t = rope->AdditionalControlPoints[i].Get();
            inner.push_back(t != nullptr ? run.scene.EntryOf(t->gameObject()) : nullptr);
        }
        // The size test comes first so that the indexing after it stays in range. Ropes with
        // manual points skip the check, as nothing is written back to those entries.
        if (!rope->ChangeControlPointsManually && (inner.size() < 2 || !inner[0] || !inner[1]))
            return run.Fail(path + ": AdditionalControlPoints must name two objects of the scene file");
        if (rope->AddCollider && (!rope->ColliderTransform ||
                                  run.scene.EntryOf(rope->ColliderTransform->gameObject()) == nullptr))
            return run.Fail(path + ": ColliderTransform must name an object of the scene file");
        std::string why;
        // The order matters: the line follows the curve through the control points, so these are
        // placed first. The chain stops at the first step that fails, and why then holds that
        // step's reason.
        if (!rope->SetControlPoints(&why) || !rope->SetLineRenderer(&why) || !rope->AddColliders(&why))
            return run.Fail(path + ": " + why);

        // Manual points were not moved by the tool, so their authored positions stay. The others
        // are saved as local positions, relative to their parent.
        if (!rope->ChangeControlPointsManually) {
            for (int i = 0; i < 2; ++i)
                (*inner[static_cast<std::size_t>(i)])["position"] =
                    BakedScene::Vector(rope->AdditionalControlPoints[static_cast<std::size_t>(i)]->LocalPosition());
        }
        // Rebuilt from the renderer after SetLineRenderer, replacing the whole authored list, so a
        // shorter rope leaves no old points behind.
        Json points = Json::array();
        for (const engine::Vector3& p : line->positions())
            points.push_back(BakedScene::Vector(p));
        (*lineEntry)["positions"] = std::move(points);
        (*lineEntry)["startWidth"] = BakedScene::Number(rope->Width);
        (*lineEntry)["endWidth"] = BakedScene::Number(rope->Width);
        // Without an authored rope material, the line's own materials entry is kept.
        if (const Json* material = run.Field(*rope, "Material")) (*lineEntry)["materials"] = Json::array({*material});
        // Does not depend on AddCollider: a holder with an entry is synced even when the rope
        // wants no colliders.
        if (rope->ColliderTransform && run.scene.EntryOf(rope->ColliderTransform->gameObject()) != nullptr &&
            !run.scene.SyncChildren(rope->ColliderTransform->gameObject(), run.Stem(rope->gameObject()), run.error))
            return false;
        run.out << "rope " << path << ": " << line->positionCount() << " line points, "
                << (rope->ColliderTransform ? rope->ColliderTransform->ChildCount() : 0) << " colliders\n";
    }
    return true;
}
