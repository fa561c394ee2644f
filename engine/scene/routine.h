#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct RoutineTask;
}

// What a suspended routine waits for. Frame-phase waits (frames, time, condition) resume in the pass after
// Update, never in the frame in which they started waiting.
enum class RoutineWaitKind : std::uint8_t {
    None,
    Frames,
    ScaledTime,
    RealTime,
    FixedStep,
    EndOfFrame,
    Until
};

struct RoutineWait {
    RoutineWaitKind kind = RoutineWaitKind::None;
    int frames = 1;                   // Frames: how many frame passes to skip, at least 1
    double seconds = 0.0;             // ScaledTime / RealTime
    std::function<bool()> condition;  // Until: resume once this is true
};

// A routine: a C++20 coroutine returning Routine that co_awaits engine waits or other routines.
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) { SetVisible(i % 2 == 0); co_await WaitSeconds(0.5f); }
//       co_await FadeOut();   // a nested routine runs to completion first
//   }
//   StartRoutine(Blink());
//
// A routine does nothing until started with Behaviour::StartRoutine (or awaited by another routine); it
// then runs at once up to its first wait.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the awaiting parent routine, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine runs it to completion (over as many frames as it takes) before the caller goes on.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    NestedAwaiter operator co_await() & noexcept { return {handle_}; }
    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitable engine wait; only usable inside a Routine.
struct RoutineWaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
RoutineWaitAwaiter NextFrame();
// Resumes after n frames (n < 1 counts as 1).
RoutineWaitAwaiter WaitFrames(int n);
// Resumes once scaled game time has advanced by seconds (checked after Update each frame).
RoutineWaitAwaiter WaitSeconds(float seconds);
// The same in unscaled time (ignores the time scale, e.g. in a pause menu).
RoutineWaitAwaiter WaitSecondsRealtime(float seconds);
// Resumes after the next FixedUpdate pass (in that fixed step, before the physics step).
RoutineWaitAwaiter WaitFixedStep();
// Resumes at the end of this frame (after rendering), or the next one if that point has passed.
RoutineWaitAwaiter WaitEndOfFrame();
// Resumes in the first frame pass (after Update) in which condition() is true.
RoutineWaitAwaiter WaitUntil(std::function<bool()> condition);
// Resumes in the first frame pass in which condition() is false.
RoutineWaitAwaiter WaitWhile(std::function<bool()> condition);

// Identifies a started routine; a default one refers to nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
