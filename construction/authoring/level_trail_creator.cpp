/*
 * Gathers cross-sections into a strip and turns it into a mesh. UpdateMesh opens a strip when
 * there is none and adds to it, CreateMesh finishes it, and IsPathOn and IsRamp answer where to
 * draw without touching the strip.
 */
#include "construction/authoring/level_trail_creator.h"

#include "construction/ramp_creator.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Vector3;

void LevelTrailCreator::UpdateMesh(Vector3 point, Vector3 up, Vector3 right) {
    if (!messi_) messi_ = std::make_unique<Messi>();
    // Sections closer than a unit, or square to the last one within two degrees, add nothing: a straight
    // stretch becomes one long quad.
    if (Vector3::Distance(point, lastPoint_) < 1.0f || Vector3::Angle(lastRight_, right) < 2.0f) return;
    // Stored for kept sections only, so small turns add up: at half a degree a step, the fourth
    // step reaches two degrees.
    lastPoint_ = point;
    lastRight_ = right;
    const Vector3 p = point + up * AboveGroundAmount;
    messi_->AddVertices({p - right, p + right}, false, false, false, true);
    messi_->Normals.push_back(up);
    messi_->Normals.push_back(up);
}

void LevelTrailCreator::CreateMesh() {
    // Two sections give four vertices, enough for one quad. A shorter strip, or one without a
    // parent, is dropped by the reset below.
    if (messi_ && messi_->Vertices.size() > 3 && CreatedStuffParent) {
        messi_->Material = Material;
        messi_->CreateMesh(*CreatedStuffParent, "Polku", false, true);
        ++stripsMade_;
    }
    messi_.reset();
}

void LevelTrailCreator::ClearChildren() {
    if (!CreatedStuffParent) return;
    engine::Transform& parent = *CreatedStuffParent;
    // Backwards, so that removing a child does not shift the ones still to visit.
    for (int i = parent.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&parent.GetChild(i)->gameObject());
}

bool LevelTrailCreator::IsPathOn(float value01) const {
    bool on = IsOnAtStart;
    for (float toggle : TogglePositions01) {
        // Stopping here needs ascending toggles. Starting on, with toggles 0.2 and 0.6, the answer
        // is on at 0.2, off at 0.4 and on at 0.7.
        if (!(toggle < value01)) break;
        on = !on;
    }
    return on;
}

bool LevelTrailCreator::IsRamp(const engine::Collider& collider) {
    return collider.GetComponentInParent<RampCreator>(true) != nullptr;
}

REFLECT(LevelTrailCreator, FIELD(Width), FIELD(AboveGroundAmount), FIELD(MinLengthBetweenPoints),
        FIELD(MaxLengthBetweenPoints), FIELD(MaxAngle), FIELD(DontDrawOnRamps), FIELD(DrawOnlyOnTerrain),
        FIELD(IsOnAtStart), FIELD(TogglePositions01), FIELD(PointList), FIELD(CreatedStuffParent),
        FIELD(Material), FIELD(DrawDebug));
