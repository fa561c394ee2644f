/*
 * Registers cameras for lookup and converts points between world, viewport and pixel space.
 * Nothing is cached: each conversion reads the transform, the lens fields and the window size
 * anew, so a change takes effect at the next call. The pixel conversions go through pixelRect and
 * then the viewport ones, and a ray comes from two unprojected points.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/mathf.h"
#include "engine/render/render_collector.h"
#include "engine/render/render_registry.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

// Repeats the removal done on disable, so that a camera destroyed while still registered leaves no
// dangling pointer behind.
Camera::~Camera() {
    RenderRegistry::Remove(RenderRegistry::cameras(), this);
}
void Camera::OnComponentEnable() {
    RenderRegistry::Add(RenderRegistry::cameras(), this);
}
void Camera::OnComponentDisable() {
    RenderRegistry::Remove(RenderRegistry::cameras(), this);
}

bool Camera::IsActive() const {
    return enabled_ && gameObject().activeInHierarchy();
}

Camera* Camera::main() {
    for (Camera* c : RenderRegistry::cameras())
        if (c->IsActive() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderRegistry::cameras())
        if (c->IsActive()) out.push_back(c);
    return out;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The edges are clamped, not the size, so an overhanging rect is cut at the window border: in
    // an 800 x 600 window, x 0.5 with width 1 gives edges 0.5 and 1, hence pixels 400 to 800. The
    // one-pixel minimum below keeps aspect() from dividing by zero.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h));
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.width / r.height;
}

rmath::Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    // Inverse of the rigid pose; camera scale does not affect the view.
    return rmath::Inverse(rmath::TRS({p.x, p.y, p.z}, q.x, q.y, q.z, q.w, {1, 1, 1}));
}

rmath::Mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(aspect());
}

rmath::Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    const float nearC = std::max(nearClipPlane, 1e-4f);
    const float farC = std::max(farClipPlane, nearC + 1e-3f);
    return rmath::PerspectiveLH(Mathf::Clamp(fieldOfView, 1e-2f, 179.0f), aspectRatio, nearC, farC);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const rmath::Vec3 v = rmath::TransformPoint(ViewMatrix(), {world.x, world.y, world.z});
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's own plane has no projection, so the viewport centre is returned
    // instead of dividing by zero. Points behind the camera keep a negative z and come out
    // mirrored.
    if (std::fabs(v.z) < 1e-12f) return {0.5f, 0.5f, 0.0f};
    const float nx = v.x / (v.z * t * aspect()), ny = v.y / (v.z * t);
    return {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // Undoes WorldToViewportPoint: with a 90 degree field of view, aspect 1 and z 2, viewport (1,
    // 0.5) becomes local (2, 0, 2).
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float z = viewport.z;
    const Vector3 local((viewport.x * 2 - 1) * t * aspect() * z, (viewport.y * 2 - 1) * t * z, z);
    return transform().Position() + transform().Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Two points on one line of sight, a unit apart in depth, give the direction; the z passed in
    // is ignored.
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
    return Ray(nearPoint, (farPoint - nearPoint).Normalized());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    const Rect r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, 0});
}

}  // namespace engine
