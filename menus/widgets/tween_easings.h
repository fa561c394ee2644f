#pragma once

// The classic easing equations as value functions of a progress t (0 at the start, 1 at the end), and one
// dispatch over the ease-type numbers of the tween facility of the original tool chain (not the engine's
// EaseType order). Kept as a library beside the tween animator; the menus themselves ease through curves.
class TweenEasings {
public:
    // Quadratic forms that take the difference (end - start) instead of the end.
    static float easeInQuadOpt(float start, float diff, float t);
    static float easeOutQuadOpt(float start, float diff, float t);
    static float easeInOutQuadOpt(float start, float diff, float t);

    static float easeInQuad(float start, float end, float t);
    static float easeOutQuad(float start, float end, float t);
    static float easeInOutQuad(float start, float end, float t);
    static float easeInCubic(float start, float end, float t);
    static float easeOutCubic(float start, float end, float t);
    static float easeInOutCubic(float start, float end, float t);
    static float easeInQuart(float start, float end, float t);
    static float easeOutQuart(float start, float end, float t);
    static float easeInOutQuart(float start, float end, float t);
    static float easeInQuint(float start, float end, float t);
    static float easeOutQuint(float start, float end, float t);
    static float easeInOutQuint(float start, float end, float t);
    static float easeInSine(float start, float end, float t);
    static float easeOutSine(float start, float end, float t);
    static float easeInOutSine(float start, float end, float t);
    // Plain powers of 2: the ends are 2^-10 off, as the dispatch wants them.
    static float easeInExpo(float start, float end, float t);
    static float easeOutExpo(float start, float end, float t);
    static float easeInOutExpo(float start, float end, float t);
    static float easeInCirc(float start, float end, float t);
    static float easeOutCirc(float start, float end, float t);
    static float easeInOutCirc(float start, float end, float t);
    // Arcs of 7.5625 t^2 with breaks at 1/2.75, 2/2.75 and 2.5/2.75.
    static float easeInBounce(float start, float end, float t);
    static float easeOutBounce(float start, float end, float t);
    static float easeInOutBounce(float start, float end, float t);
    // Overshoot constant 1.70158 x overshoot (in-out: times 1.525 x overshoot again).
    static float easeInBack(float start, float end, float t, float overshoot = 1.0f);
    static float easeOutBack(float start, float end, float t, float overshoot = 1.0f);
    static float easeInOutBack(float start, float end, float t, float overshoot = 1.0f);
    // Exact at both ends; an overshoot above 1 widens the swing, tapered towards the settled end.
    static float easeInElastic(float start, float end, float t, float overshoot = 1.0f, float period = 0.3f);
    static float easeOutElastic(float start, float end, float t, float overshoot = 1.0f, float period = 0.3f);
    static float easeInOutElastic(float start, float end, float t, float overshoot = 1.0f,
                                  float period = 0.3f);
    // t clamped to 0..1.
    static float spring(float start, float end, float t);
    static float linear(float start, float end, float t);
    // Angles in degrees: the blend takes the short way across the +-180 seam.
    static float clerp(float start, float end, float t);

    // The value at ratioPassed for ease-type number tweenType: 0 answers `to`, 1 and 35 or more are linear
    // without clamping, 2-4 quadratic out, in, in-out, 5-31 the families above in in/out/in-out order
    // (elastic with overshoot 1 and period 0.3), 32 spring. 33 and 34 have no equation here and throw
    // std::logic_error ("not implemented").
    static float Tween(float from, float to, float ratioPassed, int tweenType, float overshoot = 1.0f);
};
