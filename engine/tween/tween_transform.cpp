// Transform tweens: bound to the transform, start values taken when the delay has passed.

#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Builds a tween whose begin reads the start value through get after the delay, and whose apply
// writes the blend through set. EvaluateAt runs begin before the first apply, so from is filled
// before it is read. apply returns the eased progress itself, which is what onUpdate receives.
template <class T, class Get, class Set>
Tween TransformTween(Transform& transform, T to, float duration, Get get, Set set) {
    auto s = TweenManager::Current().Create(duration);
    Ref<Transform> ref(transform);
    // Held by shared_ptr because begin and apply are separate closures, and each would otherwise
    // have its own copy of the value.
    auto from = std::make_shared<T>();
    s->begin = [ref, from, get] {
        if (Transform* t = ref.Get()) *from = get(*t);
    };
    s->apply = [ref, from, to, set](float e) {
        if (Transform* t = ref.Get()) set(*t, *from, to, e);
        return e;
    };
    return Tween(s).SetTarget(transform);
}

// e is not clamped, so an overshooting ease passes the target: from 0 to 10, an e of 1.1 gives 11.
void LerpPosition(Transform& t, Vector3 a, Vector3 b, float e) {
    t.SetPosition(Vector3::LerpUnclamped(a, b, e));
}
void LerpLocalPosition(Transform& t, Vector3 a, Vector3 b, float e) {
    t.SetLocalPosition(Vector3::LerpUnclamped(a, b, e));
}

}  // namespace

Tween Tween::Move(Transform& t, Vector3 to, float duration) {
    return TransformTween(
        t, to, duration, [](Transform& x) { return x.Position(); }, LerpPosition);
}

Tween Tween::MoveLocal(Transform& t, Vector3 to, float duration) {
    return TransformTween(
        t, to, duration, [](Transform& x) { return x.LocalPosition(); }, LerpLocalPosition);
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
    return TransformTween(
        t, to, duration, [](Transform& x) { return x.LocalScale(); },
        [](Transform& x, Vector3 a, Vector3 b, float e) {
            x.SetLocalScale(Vector3::LerpUnclamped(a, b, e));
        });
}

// Blends the three angles as plain numbers, so from 350 to 10 the angle falls through 180 halfway
// instead of crossing 360.
Tween Tween::Rotate(Transform& t, Vector3 eulerTo, float duration) {
    return TransformTween(
        t, eulerTo, duration, [](Transform& x) { return x.EulerAngles(); },
        [](Transform& x, Vector3 a, Vector3 b, float e) {
            x.SetEulerAngles(Vector3::LerpUnclamped(a, b, e));
        });
}

Tween Tween::RotateLocal(Transform& t, Vector3 eulerTo, float duration) {
    return TransformTween(
        t, eulerTo, duration, [](Transform& x) { return x.LocalEulerAngles(); },
        [](Transform& x, Vector3 a, Vector3 b, float e) {
            x.SetLocalEulerAngles(Vector3::LerpUnclamped(a, b, e));
        });
}

// Slerp turns along the arc between two orientations, so whole extra turns cannot be asked for
// here; the Euler overload blends its angles separately.
Tween Tween::Rotate(Transform& t, Quaternion to, float duration) {
    return TransformTween(
        t, to, duration, [](Transform& x) { return x.Rotation(); },
        [](Transform& x, Quaternion a, Quaternion b, float e) {
            x.SetRotation(Quaternion::SlerpUnclamped(a, b, e));
        });
}

Tween Tween::RotateLocal(Transform& t, Quaternion to, float duration) {
    return TransformTween(
        t, to, duration, [](Transform& x) { return x.LocalRotation(); },
        [](Transform& x, Quaternion a, Quaternion b, float e) {
            x.SetLocalRotation(Quaternion::SlerpUnclamped(a, b, e));
        });
}

}  // namespace engine
