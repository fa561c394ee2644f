/*
 * Converts between RGB and hue, saturation and value. Hue is a 0..1 turn cut into six sectors,
 * which decide the order of the channels.
 */
#include "engine/base/color.h"

#include <cmath>

namespace engine {

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Should rounding bring sector to 6, it counts as the end of sector 5, where q equals p and
    // the colour matches hue 0.
    const int i = Mathf::Min(static_cast<int>(std::floor(sector)), 5);
    const float f = sector - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    const float maxC = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    const float minC = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    const float delta = maxC - minC;
    v = maxC;
    // Greys have no hue and black has no saturation, so both get 0 and the divisions below are
    // avoided.
    if (delta <= 0.0f || maxC <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / maxC;
    float sector;
    if (c.r >= maxC) {
        sector = (c.g - c.b) / delta;
    } else if (c.g >= maxC) {
        sector = 2.0f + (c.b - c.r) / delta;
    } else {
        sector = 4.0f + (c.r - c.g) / delta;
    }
    // Magenta (1, 0, 1) gives sector -1, and -1/6 wraps to about 0.833.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    if (h >= 1.0f) h = 0.0f;
}

}  // namespace engine
