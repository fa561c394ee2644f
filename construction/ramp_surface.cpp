// The ramp's meshes: a slab with bevelled ends along the centre line, borders or side walls, planks and
// the surface colliders. Sections are laid only where the line turns, so a straight ramp is one quad.
#include <cmath>

#include "construction/ramp_creator.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The right-hand side of a direction's horizontal part; world right when it has none.
Vector3 FlatRightOf(Vector3 d) {
    // A vertical direction has no horizontal part, so nothing is left to turn and the length test
    // below falls through to world right. The caller therefore gets a usable side even where the
    // line runs straight up.
    const Vector3 flat = Vector3(d.x, 0.0f, d.z).Normalized();
    const Vector3 right = Quaternion::AngleAxis(90.0f, Vector3::up()) * flat;
    return right.SqrMagnitude() > 0.0f ? right : Vector3::right();
}

// Only the renderer is switched off; the object and its other components stay. A mesh that was
// given no object, or an object without a renderer, is passed over.
void HideRenderer(const Messi& messi) {
    if (engine::SceneObject* o = messi.MeshObject.Get())
        if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace

// Rebuilds the whole ramp. The line is sampled from start to end, the cross sections are gathered
// in top, bottom and the two border strips, and these become child objects only after the loop.
// Planks are the exception: each gets its mesh at once, because each is a separate object.
void RampCreator::CreateRamp() {
    engine::LODGroup* lod = GetComponent<engine::LODGroup>();
    if (lod == nullptr) lod = &gameObject().AddComponent<engine::LODGroup>();
    _LODGroup.Reset(lod);
    culledLodRenderers.clear();
    reportedOverrideArray_ = false;
    reportedBraceAngles_ = false;

    // The chosen list curve is copied into CustomCurve on each build, before InitializeCurveValues
    // runs. Without ramp data CustomCurve keeps what it held.
    if (RampParams.RampType == RampType::ListItem) {
        if (const ::RampData* data = RampData())
            RampParams.CustomCurve = data->GetCurve(RampParams.RampCurve);
    }
    // The geometry is laid out with the ramp unrotated, because a ramp that follows no path takes
    // world right as its side. Each way out of this function has to deal with the saved rotation.
    _rotationBeforeCreatingRamp = transform().Rotation();
    transform().SetRotation(Quaternion::identity());
    // This exit comes before the loop that destroys the children, so when the curve can't be set
    // up that loop leaves the earlier meshes in place.
    if (!InitializeCurveValues()) {
        transform().SetRotation(_rotationBeforeCreatingRamp);
        return;
    }
    // Counting down keeps the remaining indexes valid while children disappear from the list.
    for (int i = transform().ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(transform().GetChild(i)->gameObject());
    InitializeUnderStructure();

    const bool follow = followsPath_;
    const float width = RampParams.Width;
    const float thickness = RampParams.Thickness;
    const auto rampMaterial = GetRampMaterial();
    // Without borders the sides are plain walls that show the surface texture, so they need the
    // ramp's own material.
    const auto borderMaterial = BorderParams.CreateBorder ? GetBorderMaterial() : rampMaterial;
    Messi top, bottom, rightBorder, leftBorder;
    // Emptied for each build, since it becomes the SupportStands mesh near the end and old
    // geometry would otherwise be carried into the new one.
    _cubeMessi = Messi();
    top.Material = bottom.Material = rampMaterial;
    rightBorder.Material = leftBorder.Material = borderMaterial;

    // A bevel ring T below the surface at either end closes the slab.
    auto bevelRing = [&](Vector3 point, Vector3 direction) {
        // Turning the direction by 90 degrees about the side axis points it out of the slab's
        // underside. With direction (0, 0, 1), width 4, thickness 0.5 and the point at the origin,
        // the ring is (-2, -0.5, 0) and (2, -0.5, 0).
        Vector3 axis = Vector3::right();
        Vector3 offset;
        if (follow) {
            axis = FlatRightOf(direction);
            offset = Quaternion::AngleAxis(90.0f, axis) * direction;
        } else {
            offset = Quaternion::AngleAxis(90.0f, Vector3::right()) * direction;
        }
        // A unit direction gives an offset of length 1, so this catches only a direction that came
        // out as zero, as when both samples at an end coincide.
        if (offset.Magnitude() < 0.1f) offset = Vector3::down();
        return std::vector<Vector3>{point - axis * (width / 2.0f) + offset * thickness,
                                    point + axis * (width / 2.0f) + offset * thickness};
    };
    const Vector3 p0 = GetPoint(0.0f);
    const Vector3 d0 = (GetPoint(0.001f) - p0).Normalized();
    top.AddVertices(bevelRing(p0, d0), false, false, false, true);

    Vector3 previousPoint = p0;
    Vector3 previousDirection = follow ? Vector3(d0.x, 0.0f, d0.z).Normalized() : d0;
    // Far enough away that the distance test passes on the first sample and the planks start at
    // the beginning of the ramp.
    Vector3 lastPlank(9999.0f, 9999.0f, 9999.0f);
    engine::SceneObject& planks = engine::CreateObject("Planks", gameObject().scene());
    planks.transform().SetParent(&transform(), true);
    // The shortest distance between two sections, however sharply the line turns, apart from the
    // first and last, which are forced.
    const float minSpacing = RampParams.OverridePresision ? RampParams.TriOptimization_Length : 1.0f;
    const float borderWidth = BorderParams.Width;
    const float step = BorderParams.StepHeight;
    int stands = 0;

    // Sample 0 has only the bevel ring. The first full section is forced at k == 1 and the last at
    // kSamples, so the surface reaches the end of the line even when it never turns.
    for (int k = 1; k <= kSamples; ++k) {
        const float x01 = static_cast<float>(k) / kSamples;
        const Vector3 p = GetPoint(x01);
        if (ShouldCreateSupportBeam(x01, stands)) {
            const Vector3 d = (p - previousPoint).Normalized();
            const Vector3 levelForward =
                follow ? (GetPathPosition(x01) - GetPathPosition(static_cast<float>(k - 1) / kSamples))
                             .Normalized()
                       : Vector3::forward();
            // On a nearly vertical stretch the stand waits for a later sample.
            if (std::fabs(d.y) < 0.999f && Vector3::Distance(p, previousPoint) > 0.00001f) {
                SpawnSupportBeamStand(p, d, levelForward, stands);
                // Counted only once a stand is really placed, so a postponed stand is asked for
                // again under the same number at the next sample.
                ++stands;
            }
        }
        // The distance runs from the start of one plank to the start of the next. With planks 0.2
        // wide and a gap of 0.05, the next one goes to the first sample more than 0.25 away, so
        // the real gap can be slightly wider.
        const bool plankDue = RampParams.UsePlanks &&
                              Vector3::Distance(p, lastPlank) > RampParams.PlankWidth + RampParams.PlankGap;
        const Vector3 delta = p - previousPoint;
        // Both directions are chords: the one that led to the last section, and the one from there
        // to this sample. With a spacing of 1, a turn of 3 degrees found 0.4 units on waits until
        // a sample lies at least 1 unit away.
        const bool sectionDue =
            k == 1 || k == kSamples ||
            (Vector3::Angle(previousDirection, delta) >= 1.0f && delta.Magnitude() >= minSpacing);
        if (!plankDue && !sectionDue) continue;

        const Vector3 d = delta.Normalized();
        Vector3 side = Vector3::right();
        Vector3 n;
        if (follow) {
            side = FlatRightOf(d);
            n = Quaternion::AngleAxis(-90.0f, side) * d;
        } else {
            // Square to the section (world right) as well as to the line, so that a line drifting sideways
            // (a loop) keeps its slab level across.
            n = Vector3::Cross(d, Vector3::right()).Normalized();
        }
        const Vector3 h = side * (width / 2.0f);
        const Vector3 left = p - h;
        const Vector3 right = p + h;

        if (plankDue) {
            lastPlank = p;
            Messi plank;
            plank.Material = rampMaterial;
            const Vector3 deep = d * RampParams.PlankWidth;
            plank.AddVertices({right, right + deep, right + deep - n * thickness, right - n * thickness},
                              true, true, false, true);
            plank.AddVertices({left, left + deep, left + deep - n * thickness, left - n * thickness}, true,
                              true, false, true);
            plank.FillEnds(true);
            CreateMesh(plank, "Plank", false);
            if (engine::SceneObject* o = plank.MeshObject.Get())
                o->transform().SetParent(&planks.transform(), true);
            // A sample that only carries a plank must not move previousPoint or previousDirection,
            // or slow bends would be measured in small pieces and never reach one degree.
            if (!sectionDue) continue;
        }

        top.AddVertices({left, right}, false, false, false, true);
        // Right comes before left here, the reverse of the top, so that the underside faces down.
        bottom.AddVertices({right - n * thickness, left - n * thickness}, false, false, false, true);
        if (BorderParams.CreateBorder) {
            // The border rises StepHeight above the surface and reaches down to the slab's
            // underside: a step of 0.1 on a slab of 0.3 makes it 0.4 tall. Both borders list their
            // corners in the same turning sense, so their faces point outwards alike.
            rightBorder.AddVertices({right + n * step, right + side * borderWidth + n * step,
                                     right + side * borderWidth - n * thickness, right - n * thickness},
                                    true, true, false, true);
            leftBorder.AddVertices(
                {left + n * step, left - n * thickness, left - side * borderWidth - n * thickness,
                 left - side * borderWidth + n * step},
                true, true, false, true);
        } else {
            // Plain walls showing the edge bands of the surface texture.
            leftBorder.AddVertices({right, right - n * thickness}, false, false, false, true);
            rightBorder.AddVertices({left - n * thickness, left}, false, false, false, true);
            // Taken from the top section just added, so the walls' texture runs along the ramp in
            // step with the surface. The top must therefore be extended before the walls.
            const float v = top.UVs.back().y;
            const std::size_t r = rightBorder.UVs.size(), l = leftBorder.UVs.size();
            rightBorder.UVs[r - 2] = {0.1f, v};
            rightBorder.UVs[r - 1] = {0.0f, v};
            leftBorder.UVs[l - 2] = {0.9f, v};
            leftBorder.UVs[l - 1] = {1.0f, v};
        }
        previousDirection = delta;
        previousPoint = p;
    }

    const Vector3 d1 = (GetPoint(1.0f) - GetPoint(0.99f)).Normalized();
    top.AddVertices(bevelRing(previousPoint, d1), false, false, true, true);

    if (BorderParams.CreateBorder) {
        // Both strips are closed while they are still separate; after the merge one mesh holds
        // both sides.
        rightBorder.FillEnds(true);
        leftBorder.FillEnds(true);
        rightBorder.AddMessi(leftBorder);
        CreateMesh(rightBorder, "Borders", false);
    } else {
        CreateMesh(rightBorder, "r", false);
        CreateMesh(leftBorder, "l", false);
    }
    CreateMesh(top, "Ramp", false);
    CreateMesh(bottom, "RampBottom", false);
    // Added after the top's mesh has been made. Without ramp data the collider gets no physics
    // material.
    if (RampParams.AddCollider) {
        const ::RampData* data = RampData();
        top.AddCollider(width, thickness, follow, data != nullptr ? data->GetPhysicsMaterial() : nullptr);
    }

    CreateConstructionScaffolding();
    _cubeMessi.Material = GetSupportBeamMaterial();
    CreateMesh(_cubeMessi, "SupportStands", false);

    // A ramp that follows a path keeps the identity rotation, since its points were laid out along
    // the path itself.
    if (!follow) transform().SetRotation(_rotationBeforeCreatingRamp);
    if (_leftUnderStructure && _rightUnderStructure) {
        _leftUnderStructure->FillEnds(false);
        _rightUnderStructure->FillEnds(false);
        CreateMesh(*_leftUnderStructure, "UnderStructureLeft", false);
        CreateMesh(*_rightUnderStructure, "UnderStructureRight", false);
    }
    // With planks the smooth surfaces are built all the same and only hidden, so a collider added
    // to the top above stays in use.
    if (RampParams.UsePlanks) {
        HideRenderer(top);
        HideRenderer(bottom);
    }
    isCreated_ = true;
}
