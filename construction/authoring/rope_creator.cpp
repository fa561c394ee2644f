/*
 * Shapes a hanging rope as a Bezier curve over four control points: the two ends and two inner
 * transforms. SetControlPoints places the inner ones from the span and the hang, SetLineRenderer
 * samples the curve into a line, and AddColliders lays boxes along it. The last two read the
 * transforms' current positions, so SetControlPoints has to run before them whenever an end or the
 * hang has changed. Failures are logged and end in a false return.
 */
#include "construction/authoring/rope_creator.h"

#include <cmath>

#include "construction/bezier.h"
#include "core/helpers/extension_methods.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/physics/colliders.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kMinimumSpan = 1.0f;
constexpr int kColliderSamples = 999;
// The least length of a collider box, except for the last one, which takes whatever is left.
constexpr float kColliderSpacing = 0.5f;
// A line longer than this many points is a mistake in the settings, not a rope.
constexpr float kMaxLinePoints = 100000.0f;

}  // namespace

// Returns false so that a check can report and leave in one statement. The error pointer may be
// null; the log gets the reason either way.
bool RopeCreator::Fail(std::string* error, const std::string& why) const {
    engine::Log::Error("RopeCreator {}: {}", gameObject().name(), why);
    if (error != nullptr) *error = why;
    return false;
}

bool RopeCreator::CheckEnds(std::string* error) const {
    if (!StartTransform || !EndTransform) return Fail(error, "StartTransform and EndTransform must be set");
    if (AdditionalControlPoints.size() < 2 || !AdditionalControlPoints[0] || !AdditionalControlPoints[1])
        return Fail(error, "AdditionalControlPoints needs two transforms");
    for (float v : {Width, HangAmount, RopeAccuracy}) {
        if (!std::isfinite(v)) return Fail(error, "Width, HangAmount and RopeAccuracy must be finite numbers");
    }
    return true;
}

// The result has four points in curve order whatever is set, with the origin standing in for a
// missing transform. SetLineRenderer and AddColliders run CheckEnds first, so they do not meet
// that case.
std::vector<Vector3> RopeCreator::ControlPoints() const {
    std::vector<Vector3> points;
    auto add = [&points](const engine::Ref<engine::Transform>& t) {
        points.push_back(t ? t->Position() : Vector3::zero());
    };
    add(StartTransform);
    add(AdditionalControlPoints.size() > 0 ? AdditionalControlPoints[0] : engine::Ref<engine::Transform>());
    add(AdditionalControlPoints.size() > 1 ? AdditionalControlPoints[1] : engine::Ref<engine::Transform>());
    add(EndTransform);
    return points;
}

bool RopeCreator::SetControlPoints(std::string* error) {
    // Inner points placed by hand are kept, and this succeeds without checking the ends.
    if (ChangeControlPointsManually) return true;
    if (!CheckEnds(error)) return false;
    const Vector3 s = StartTransform->Position();
    const Vector3 e = EndTransform->Position();
    const float h = ExtensionMehtods::DistanceIgnoreY(s, e);
    // Written as a negation so that a span that is not a number fails too.
    if (!(h >= kMinimumSpan)) {
        engine::Log::Error("fuu fuu");
        // The drop per unit of span would divide by (nearly) nothing and leave the inner points far off or
        // not numbers at all.
        return Fail(error, "the rope's ends are " + std::to_string(h) +
                               " apart horizontally; a rope needs at least 1");
    }
    // k is the drop from start to end per unit of span, and it shifts both inner points towards
    // the higher end. A level rope has k = 0 and gets shares 0.2 and 0.8 of the way; a start
    // higher by half the span gives 0.05 and 0.65.
    const float k = (s.y - e.y) / h;
    const float fb = Mathf::Clamp01(0.05f + 0.29999998f * Mathf::Clamp01(0.5f - k));
    const float fc = Mathf::Clamp01(1.0f - (0.05f + 0.29999998f * Mathf::Clamp01(0.5f + k)));
    // The sag grows with the span: 10 units at a HangAmount of 0.2 lower the inner points by 2.
    const Vector3 sag = Vector3::up() * (h * HangAmount);
    innerPoints_[0] = s + (e - s) * fb - sag;
    innerPoints_[1] = s + (e - s) * fc - sag;
    AdditionalControlPoints[0]->SetPosition(innerPoints_[0]);
    AdditionalControlPoints[1]->SetPosition(innerPoints_[1]);
    return true;
}

// The hang adds to the count in either direction, up or down. An accuracy of 2, ends 10 apart and
// a hang of 0.5 give 2 x 10 x 1.5 = 30.
float RopeCreator::LinePointCount() const {
    if (!StartTransform || !EndTransform) return 0.0f;
    return RopeAccuracy * Vector3::Distance(EndTransform->Position(), StartTransform->Position()) *
           (std::fabs(HangAmount) + 1.0f);
}

bool RopeCreator::SetLineRenderer(std::string* error) {
    if (!CheckEnds(error)) return false;
    auto* line = GetComponent<engine::LineRenderer>();
    if (line == nullptr) return Fail(error, "the rope's object needs a LineRenderer");
    const float n = LinePointCount();
    // At n <= 1 the step 1 / (n - 1) divides by zero or walks backwards.
    if (!(n > 1.0f)) return Fail(error, "the rope would get " + std::to_string(n) + " line points; it needs more than 1");
    if (n > kMaxLinePoints) return Fail(error, "the rope would get more than 100000 line points");
    std::vector<Vector3> controlPoints = ControlPoints();
    std::vector<Vector3> points;
    // Dividing by n - 1 puts the last point on the end of the curve: n = 5 samples it at 0, 0.25,
    // 0.5, 0.75 and 1.
    for (int b = 0; static_cast<float>(b) < n; ++b)
        points.push_back(Bezier::GetPoint(static_cast<float>(b) / (n - 1.0f), controlPoints));
    line->SetWidth(Width);
    line->SetPositions(std::move(points));
    line->SetSharedMaterial(Material);
    return true;
}

void RopeCreator::DestroyColliders() {
    if (!ColliderTransform) return;
    engine::Transform& holder = *ColliderTransform;
    for (int i = holder.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&holder.GetChild(i)->gameObject());
}

bool RopeCreator::AddColliders(std::string* error) {
    if (AddCollider && !ColliderTransform) return Fail(error, "AddCollider needs a ColliderTransform");
    if (!CheckEnds(error)) return false;
    // Old boxes go only after the checks have passed, so a refused call leaves them in place, and
    // repeated calls do not pile them up. With AddCollider off this removal is the whole job.
    DestroyColliders();
    if (!AddCollider) return true;
    std::vector<Vector3> controlPoints = ControlPoints();
    Vector3 prev = Bezier::GetPoint(0.0f, controlPoints);
    for (int i = 1; i <= kColliderSamples; ++i) {
        const Vector3 p =
            Bezier::GetPoint(static_cast<float>(i) / static_cast<float>(kColliderSamples), controlPoints);
        const float length = Vector3::Distance(p, prev);
        // prev moves only when a box is laid, so short steps add up and the boxes join end to end.
        // The final sample is exempt, which closes the gap to the rope's end; a rope under half a
        // unit long gets a single box.
        if (i != kColliderSamples && length < kColliderSpacing) continue;
        engine::SceneObject& box = engine::CreateObject("kollideri", gameObject().scene());
        box.transform().SetParent(&*ColliderTransform, false);
        box.transform().SetPositionAndRotation((prev + p) * 0.5f, engine::Quaternion::LookRotation(p - prev));
        box.AddComponent<engine::BoxCollider>();
        // The rotation points the box's z axis along the chord, so the length belongs in z.
        box.transform().SetLocalScale(Vector3(Width, Width, length));
        prev = p;
    }
    return true;
}

REFLECT(RopeCreator, FIELD(StartTransform), FIELD(EndTransform), FIELD(ColliderTransform),
        FIELD(AdditionalControlPoints), FIELD(Material), FIELD(Width), FIELD(HangAmount), FIELD(RopeAccuracy),
        FIELD(AddCollider), FIELD(ChangeControlPointsManually));
REFLECT(HangingBridgeCreator);
