#pragma once
// A view into the scene. Screen coordinates are pixels from the bottom-left of the window; the camera's
// rect selects its part of the window (normalised, default the whole window).

#include "engine/base/color.h"
#include "engine/base/ray.h"
#include "engine/base/rect.h"
#include "engine/base/vector3.h"
#include "engine/render/render_backend.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {

class Camera : public Component {
    REFLECT_ACCESS;

public:
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
    float depth = 0;        // lower draws first
    int cullingMask = -1;   // bit per layer (-1: all)
    Rect rect{0, 0, 1, 1};  // normalised viewport

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsActive() const;

    // The first active camera tagged "MainCamera", or null.
    static Camera* main();
    static std::vector<Camera*> allCameras();  // active cameras in registration order

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // x, y in pixels; z = distance in front of the camera along its forward axis (world units).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // z = distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    rmath::Mat4 ViewMatrix() const;
    rmath::Mat4 ProjectionMatrix() const;
    // For a picture of another shape (width / height).
    rmath::Mat4 ProjectionMatrix(float aspectRatio) const;

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    bool enabled_ = true;
};

}  // namespace engine
