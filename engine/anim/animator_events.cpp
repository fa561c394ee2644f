// Clip events: which ones an update passed, and calling them by name on the animator's object.

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Passes of a clip that the events of one update may span; more is a runaway speed.
constexpr int kMaxEventPasses = 64;

}  // namespace

// Queues the events whose time lies after prevTime and up to time, both counted without wrapping.
// The open lower end keeps an event on the border of two updates from firing twice; a fresh
// playback includes it, so an event at 0 fires at the start. Time that ran backwards queues
// nothing.
void Animator::CollectEvents(int layer, const Playback& p) {
    const AnimatorState* s = StateAt(layer, p.state);
    auto clip = s ? ClipOf(*s) : nullptr;
    if (!clip || clip->events.empty() || p.time < p.prevTime) return;
    const float length = clip->length;
    const bool loops = StateLoops(layer, p.state);
    const bool pingPong = loops && clip->wrapMode == ClipWrapMode::PingPong;
    auto due = [&](float at) { return (p.fresh ? at >= p.prevTime : at > p.prevTime) && at <= p.time; };
    // The negated test also catches a NaN length, and keeps zero out of the divisions below. Here
    // event times are compared directly, so there is no repeat.
    if (!loops || !(length > 0.0f)) {
        for (const AnimationEvent& e : clip->events) {
            if (due(e.time)) pendingEvents_.push_back({clip, &e});
        }
        return;
    }
    // Passes are numbered from 0. With length 2, prevTime 1.5 and time 4.5, passes 0 to 2 are
    // visited, and an event at 0.5 is tested at 0.5, 2.5 and 4.5; the last two are due.
    const int64_t first = static_cast<int64_t>(std::floor(p.prevTime / length));
    const int64_t last =
        std::min<int64_t>(static_cast<int64_t>(std::floor(p.time / length)), first + kMaxEventPasses);
    for (int64_t pass = first; pass <= last; ++pass) {
        const float base = static_cast<float>(pass) * length;
        // Odd ping-pong passes run from the end to the start. With length 2, an event at 0.5 falls
        // due at 2 + 1.5 = 3.5 in pass 1. Walking the list in reverse keeps the queue in playing
        // order when the clip's events are sorted by time.
        const bool backward = pingPong && pass % 2 != 0;
        const size_t n = clip->events.size();
        for (size_t k = 0; k < n; ++k) {
            const AnimationEvent& e = clip->events[backward ? n - 1 - k : k];
            // The queued pointer leads into the clip's own event list, so that list must not
            // change before FireEvents has run.
            if (due(base + (backward ? length - e.time : e.time))) pendingEvents_.push_back({clip, &e});
        }
    }
}

namespace {

// The event carries every kind of argument; the method's parameter picks one (absent ones are 0 or "").
MessageArg EventArgument(MethodArgKind kind, const AnimationEvent& e) {
    switch (kind) {
        case MethodArgKind::None:
            return {};
        case MethodArgKind::Int:
            return e.intParameter.value_or(0);
        case MethodArgKind::Float:
            return e.floatParameter.value_or(0.0f);
        case MethodArgKind::String:
            return e.stringParameter.value_or(std::string());
        case MethodArgKind::Bool:
            // Events have no bool field, so a bool parameter reads the integer one: absent or 0 is
            // false, anything else true.
            return e.intParameter.value_or(0) != 0;
        case MethodArgKind::Object:
            return static_cast<Object*>(nullptr);
    }
    return {};
}

}  // namespace

void Animator::FireEvents() {
    if (pendingEvents_.empty()) return;
    std::vector<PendingEvent> events;
    // The queue is emptied before any call goes out. Events that a receiver causes to be queued
    // wait for the next FireEvents and don't disturb this loop.
    events.swap(pendingEvents_);
    Ref<Animator> self(this);
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (const PendingEvent& pe : events) {
        const AnimationEvent& e = *pe.event;
        bool received = false;
        SceneObject& object = gameObject();
        // Index loop: a receiver may add components.
        for (size_t i = 0; i < object.components().size(); ++i) {
            Component& c = *object.components()[i];
            const TypeInfo* info = registry.TypeOf(c);
            const MethodInfo* m = info != nullptr ? info->FindMethod(e.functionName) : nullptr;
            // Components without type information or without a method of this name are passed
            // over. The search goes on after a match, so several components can receive the same
            // event.
            if (m == nullptr) continue;
            received = true;
            const MessageArg arg = EventArgument(m->arg, e);
            Lifecycle::Guard(c, e.functionName, [&] { m->invoke(c, arg); });
            // This must come before the loop condition reads object again. Events still left in
            // the local list are dropped.
            if (!self) return;  // the call destroyed this animator
        }
        if (!received) {
            LogOnce("e:" + pe.clip->sourcePath + ":" + e.functionName,
                    "Animation event '" + e.functionName + "' of clip " +
                        (pe.clip->sourcePath.empty() ? pe.clip->name : pe.clip->sourcePath) +
                        " has no receiver on '" + object.name() + "'");
        }
    }
}

}  // namespace engine
