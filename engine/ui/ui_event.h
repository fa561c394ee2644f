#pragma once
// Event of a widget (a button's click, a slider's value...) that content binds by method name and code by
// listener. Content writes a list of calls, each "Object/Component.Method" (the object by name or path) or
// {"call": "Object/Component.Method", "arg": value} with a fixed argument of the method's type. A call
// without a fixed argument passes the event's own value when the method takes one of that kind (a bool,
// number, text, or a pointer to a scene object or component of the method's parameter type).
// Persistent calls run first, in order, then code listeners.

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/vector2.h"
#include "engine/scene/message.h"
#include "engine/scene/reflection.h"

namespace engine {

struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    MessageArg arg;  // monostate: none given
};

namespace detail {
// Calls one bound method; logs and returns false when the target or method is gone.
bool InvokePersistentCall(const PersistentCall& call, const MessageArg& eventArg);
bool ReadPersistentCalls(std::vector<PersistentCall>& calls, const nlohmann::json& json, ReadContext& ctx);
void ClonePersistentCalls(std::vector<PersistentCall>& copy, const std::vector<PersistentCall>& original,
                          CloneContext& ctx);
template <class T>
MessageArg ToMessageArg(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        // A scene object or component (a collider entering a trigger, say) reaches methods taking its type.
        return static_cast<Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(value));
    } else {
        return std::monostate{};
    }
}
}  // namespace detail

template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    std::vector<PersistentCall> persistentCalls;

    Subscription AddListener(typename Event<Args...>::Handler handler) {
        return listeners_.Subscribe(std::move(handler));
    }
    bool RemoveListener(Subscription s) { return listeners_.Unsubscribe(s); }
    void RemoveAllListeners() { listeners_.Clear(); }

    void Invoke(const Args&... args) {
        MessageArg value;
        if constexpr (sizeof...(Args) == 1) value = detail::ToMessageArg(args...);
        // Copy: a call may change the list (or destroy the widget).
        const std::vector<PersistentCall> calls = persistentCalls;
        for (const PersistentCall& c : calls)
            detail::InvokePersistentCall(c, value);
        listeners_.Invoke(args...);
    }

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldTraits<UiEvent<Args...>> {
    static bool Read(UiEvent<Args...>& value, const nlohmann::json& json, ReadContext& ctx) {
        return detail::ReadPersistentCalls(value.persistentCalls, json, ctx);
    }
    static void Clone(UiEvent<Args...>& copy, const UiEvent<Args...>& original, CloneContext& ctx) {
        detail::ClonePersistentCalls(copy.persistentCalls, original.persistentCalls, ctx);
    }
};

}  // namespace engine
