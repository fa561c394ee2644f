#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/animation_curve.h"
#include "engine/base/color.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_state.h"

namespace engine {

class Object;
class Sequence;
class Transform;
class TweenManager;

// Handle to a tween owned by the running engine's TweenManager. Copies name the same tween; a handle
// whose tween has ended or been killed does nothing. Fluent set-up:
//   Tween::MoveLocal(t, to, 0.5f).SetDelay(0.1f).SetEase(EaseType::EaseOutBack)
//       .SetLoops(2, LoopType::PingPong).OnComplete(fn).SetUpdate(true);
// A tween starts at the first tween update after it is made (the Animate phase), capturing its start
// values when its delay has passed. The default ease is Linear.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<detail::TweenState>& state) : state_(state) {}

    // Value tweens: OnUpdate receives the float value; setters get every value.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter = {});
    static Tween Value(Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter);
    static Tween Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
    static Tween Value(Color from, Color to, float duration, std::function<void(Color)> setter);
    // From the getter's value at the start to 'to'.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                    float duration);
    // Alpha and colour of anything with a getter and setter (images, texts, canvas groups, materials).
    static Tween Alpha(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration) {
        return To(std::move(getter), std::move(setter), to, duration);
    }
    static Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                         float duration) {
        return To(std::move(getter), std::move(setter), to, duration);
    }

    // Transform tweens, bound to the transform: destroying it stops them silently.
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveLocal(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    // Euler forms interpolate the angles as given (350 -> 10 turns the long way); the quaternion forms
    // take the shortest turn.
    static Tween Rotate(Transform& t, Vector3 eulerTo, float duration);
    static Tween RotateLocal(Transform& t, Vector3 eulerTo, float duration);
    static Tween Rotate(Transform& t, Quaternion to, float duration);
    static Tween RotateLocal(Transform& t, Quaternion to, float duration);

    // Calls fn once after delay seconds.
    static Tween DelayedCall(float delay, std::function<void()> fn);
    static Sequence NewSequence();

    Tween& SetDelay(float seconds);
    Tween& SetEase(EaseType ease);
    Tween& SetEase(const AnimationCurve& curve);  // the curve maps progress 0..1 to the blend factor
    Tween& SetEase(std::function<float(float)> ease);
    // Total number of passes (1 plays once, -1 repeats forever).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: real (unscaled) time, so the tween runs while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Stops the tween silently once target is destroyed; also what KillTarget matches.
    Tween& SetTarget(const Object& target);

    Tween& OnStart(std::function<void()> fn);
    // Every update: the value of a float tween, the eased progress otherwise.
    Tween& OnUpdate(std::function<void(float)> fn);
    // At the end of each pass.
    Tween& OnStepComplete(std::function<void()> fn);
    // Once, after the last pass.
    Tween& OnComplete(std::function<void()> fn);

    // Stops at once; with complete = true it first jumps to the end and raises completion.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Resume();

    // Exists, not killed and not finished.
    bool IsActive() const;
    bool IsPaused() const;
    // 0 for an empty handle.
    uint64_t Id() const;
    // Seconds since it began, delay included.
    float Elapsed() const;

protected:
    friend class Sequence;
    std::shared_ptr<detail::TweenState> Lock() const { return state_.lock(); }

    std::weak_ptr<detail::TweenState> state_;
};

// A tween made of tweens and callbacks placed on one timeline. Items appended to a sequence are owned
// by it and no longer run on their own. Loops, delay, ease and callbacks apply to the whole.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<detail::TweenState>& state) : Tween(state) {}

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the previously appended or inserted item.
    Sequence& Join(const Tween& tween);
    // At time seconds from the start.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by seconds.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    // Length of one pass, seconds.
    float Length() const;

private:
    bool Adopt(const Tween& tween, float start);
};

}  // namespace engine
