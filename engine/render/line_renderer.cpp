/*
 * Turns a list of points into a camera-facing ribbon mesh in world space and hands it to the
 * render collector. Both renderers rebuild their mesh in PrepareFrame, so that has to run before
 * Collect or bounds() can reflect new points, widths or colours. A line takes its points from the
 * caller; a trail records its own in Advance, which also sets the clock that PrepareFrame measures
 * ages against.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/dynamic_geometry.h"
#include "engine/render/render_collector.h"
#include "engine/render/render_registry.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Without a camera the ribbon faces a point 10 units down the world z axis from the object, so a
// mesh can still be built.
Vector3 EyeOf(const Camera* facing, const Transform& fallback) {
    return facing ? facing->transform().Position() : fallback.Position() + Vector3(0, 0, -10);
}

// The strip's vertices are already in world space, hence the identity matrix; passing the object's
// transform would apply it twice. Only the first material is used, and an empty strip or material
// list adds nothing.
void CollectStrip(const Renderer& r, const Mesh& mesh, RenderCollector& out) {
    if (mesh.vertexCount() == 0 || r.sharedMaterials().empty()) return;
    out.Add(&mesh, 0, r.sharedMaterials()[0].get(), rmath::Mat4::Identity(), mesh.bounds(), r.castShadows,
            r.receiveShadows, r.sortingOrder, true);
}

}  // namespace

// A negative count empties the line; shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

// Works on a copy, so local points stay local in positions_ and follow the transform on every
// rebuild.
void LineRenderer::PrepareFrame(const Camera* facing) {
    std::vector<Vector3> pts = positions_;
    if (!useWorldSpace)
        for (Vector3& p : pts)
            p = transform().TransformPoint(p);
    std::vector<float> widths(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Runs from 0 at the first point to 1 at the last, by index and not by distance: five
        // points get 0, 0.25, 0.5, 0.75 and 1. A single point takes 0, which avoids dividing by
        // zero.
        const float t = pts.size() > 1 ? static_cast<float>(i) / (pts.size() - 1) : 0;
        widths[i] = startWidth + (endWidth - startWidth) * t;
        colors[i] = Color::Lerp(startColor, endColor, t);
    }
    BuildRibbon(mesh_, pts, widths, colors, EyeOf(facing, transform()), loop);
}

void LineRenderer::Collect(RenderCollector& out) const {
    CollectStrip(*this, mesh_, out);
}

// A base destructor can no longer reach this class's OnComponentDisable, so the trail list is
// cleaned here.
TrailRenderer::~TrailRenderer() {
    RenderRegistry::Remove(RenderRegistry::trails(), this);
}

void TrailRenderer::OnComponentEnable() {
    Renderer::OnComponentEnable();
    RenderRegistry::Add(RenderRegistry::trails(), this);
}

void TrailRenderer::OnComponentDisable() {
    Renderer::OnComponentDisable();
    RenderRegistry::Remove(RenderRegistry::trails(), this);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::Advance(float now) {
    now_ = now;
    const float life = std::max(time, 0.0f);
    points_.erase(
        std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born > life; }),
        points_.end());
    // Expiry has already run above, so a trail that stops emitting still fades out point by point.
    if (!emitting || !IsEnabled()) return;
    const Vector3 here = transform().Position();
    // The first point is recorded at once, later ones only after enough movement: at 0.1 minimum
    // and 0.04 per call, the third call adds one.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::PrepareFrame(const Camera* facing) {
    std::vector<Vector3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    // The floor keeps the division by life defined when time is zero or negative.
    const float life = std::max(time, 1e-6f);
    // Age sets the look, not the index: with time 5, a point 2.5 seconds old gets t = 0.5, halfway
    // between start and end width.
    auto add = [&](Vector3 p, float age) {
        const float t = std::clamp(age / life, 0.0f, 1.0f);  // 0 at the object, 1 when about to vanish
        pts.push_back(p);
        widths.push_back(startWidth + (endWidth - startWidth) * t);
        colors.push_back(Color::Lerp(startColor, endColor, t));
    };
    for (const Point& p : points_)
        add(p.position, now_ - p.born);
    // The head follows the object between recorded points.
    if (emitting && !points_.empty() &&
        Vector3::Distance(points_.back().position, transform().Position()) > 1e-6f)
        add(transform().Position(), 0);
    BuildRibbon(mesh_, pts, widths, colors, EyeOf(facing, transform()));
}

void TrailRenderer::Collect(RenderCollector& out) const {
    CollectStrip(*this, mesh_, out);
}

}  // namespace engine
