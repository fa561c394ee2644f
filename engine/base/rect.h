#pragma once

#include "engine/base/mathf.h"
#include "engine/base/vector2.h"

namespace engine {

// Axis-aligned 2D rectangle: position (x, y) of the minimum corner and size (width, height).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    // Edges as stored: XMin is x even when width is negative (then XMax < XMin).
    constexpr float XMin() const { return x; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMin() const { return y; }
    constexpr float YMax() const { return y + height; }

    void SetPosition(Vector2 p) {
        x = p.x;
        y = p.y;
    }
    void SetSize(Vector2 s) {
        width = s.x;
        height = s.y;
    }
    void SetCenter(Vector2 c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }
    // Edge setters keep the opposite edge where it is.
    void SetXMin(float v) {
        const float xmax = x + width;
        x = v;
        width = xmax - v;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMin(float v) {
        const float ymax = y + height;
        y = v;
        height = ymax - v;
    }
    void SetYMax(float v) { height = v - y; }

    // Minimum edges included, maximum edges excluded. A rectangle with a negative size contains
    // nothing unless allowInverse lets it count as its mirrored form.
    bool Contains(Vector2 p, bool allowInverse = false) const {
        const Rect r = allowInverse ? Normalized() : *this;
        return p.x >= r.XMin() && p.x < r.XMax() && p.y >= r.YMin() && p.y < r.YMax();
    }
    // True when the interiors overlap (touching edges do not count).
    bool Overlaps(const Rect& o, bool allowInverse = false) const {
        const Rect a = allowInverse ? Normalized() : *this;
        const Rect b = allowInverse ? o.Normalized() : o;
        return b.XMax() > a.XMin() && b.XMin() < a.XMax() && b.YMax() > a.YMin() && b.YMin() < a.YMax();
    }
    // The same area with a non-negative width and height.
    constexpr Rect Normalized() const {
        Rect r = *this;
        if (r.width < 0.0f) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0.0f) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }

    // Point at normalised coordinates (0..1 each, clamped) inside the rectangle.
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {Mathf::Lerp(r.x, r.x + r.width, n.x), Mathf::Lerp(r.y, r.y + r.height, n.y)};
    }
    static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        return {Mathf::InverseLerp(r.x, r.x + r.width, p.x), Mathf::InverseLerp(r.y, r.y + r.height, p.y)};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
