#pragma once
// Camera-facing strips: LineRenderer through given points, TrailRenderer behind a moving object.

#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/reflection.h"

namespace engine {

class LineRenderer : public Renderer {
    REFLECT_ACCESS;

public:
    bool useWorldSpace = true;  // else points are local to the transform
    bool loop = false;
    float startWidth = 1, endWidth = 1;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);               // new points start at the origin
    void SetPosition(int index, Vector3 position);  // out-of-range indices are ignored
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetWidth(float width) { startWidth = endWidth = width; }

    Bounds bounds() const override { return mesh_.bounds(); }
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

private:
    std::vector<Vector3> positions_;
    Mesh mesh_;
};

class TrailRenderer : public Renderer {
public:
    ~TrailRenderer() override;

    float time = 5;  // seconds a point lives
    float minVertexDistance = 0.1f;
    float startWidth = 1, endWidth = 0;  // start = at the object, end = the oldest point
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    // Records the transform's position at `now` (seconds) and drops points older than `time`.
    void Advance(float now);

    Bounds bounds() const override { return mesh_.bounds(); }
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> points_;  // oldest first
    float now_ = 0;
    Mesh mesh_;
};

}  // namespace engine
