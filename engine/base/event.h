#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Handle returned by Event::Subscribe; a default one refers to nothing.
struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Subscription, Subscription) = default;
};

// Owns a subscription and ends it when destroyed or reset; harmless if the event is gone by then.
// Move-only. Useful as a member of an object whose handler captures `this`.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    explicit ScopedSubscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept : unsubscribe_(std::move(other.unsubscribe_)) {
        other.unsubscribe_ = nullptr;
    }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            unsubscribe_ = std::move(other.unsubscribe_);
            other.unsubscribe_ = nullptr;
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        if (unsubscribe_) {
            auto fn = std::move(unsubscribe_);
            unsubscribe_ = nullptr;
            fn();
        }
    }
    explicit operator bool() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

// Multicast callback list, main thread only. Handlers run in subscription order.
//
// Changing the list while it is being raised is safe:
// - a handler unsubscribed during a raise (itself or another) is not called again, not even later
//   in the same raise, and its callable stays alive until it returns;
// - a handler subscribed during a raise is NOT called in that raise, only from the next one;
// - a handler may raise the same event again (nested raises see the same rules);
// - the event itself may be destroyed by a handler; the raise then stops after that handler.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            if (state_) state_->destroyed = true;
            state_ = std::move(other.state_);
        }
        return *this;
    }

    Subscription Subscribe(Handler handler) {
        if (!handler) return {};
        State& s = EnsureState();
        const Subscription sub{++s.lastId};
        s.entries.push_back({sub.id, std::make_shared<Handler>(std::move(handler))});
        return sub;
    }

    // Subscribe, with the subscription ended when the returned object goes.
    [[nodiscard]] ScopedSubscription SubscribeScoped(Handler handler) {
        const Subscription sub = Subscribe(std::move(handler));
        if (!sub) return {};
        std::weak_ptr<State> weak = state_;
        return ScopedSubscription([weak, sub] {
            if (const auto state = weak.lock()) RemoveFrom(*state, sub);
        });
    }

    // Returns false if the subscription was not (or no longer) in this event.
    bool Unsubscribe(Subscription sub) {
        if (!state_ || !sub) return false;
        return RemoveFrom(*state_, sub);
    }

    void Clear() {
        if (!state_) return;
        if (state_->raising > 0) {
            for (auto& e : state_->entries)
                e.handler.reset();
            state_->hasHoles = true;
        } else {
            state_->entries.clear();
        }
    }

    std::size_t Count() const {
        if (!state_) return 0;
        std::size_t n = 0;
        for (const auto& e : state_->entries)
            n += e.handler ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    // Calls every handler subscribed when the raise began (and still subscribed) with args.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        if (!state_) return;
        // Keep the list alive even if a handler destroys this event.
        const std::shared_ptr<State> state = state_;
        RaiseGuard guard(*state);
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count && !state->destroyed; ++i) {
            const std::shared_ptr<Handler> handler = state->entries[i].handler;
            if (handler) (*handler)(args...);
        }
    }

    ~Event() {
        if (state_) state_->destroyed = true;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;  // null once unsubscribed
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t lastId = 0;
        int raising = 0;
        bool hasHoles = false;
        bool destroyed = false;
    };
    struct RaiseGuard {
        State& s;
        explicit RaiseGuard(State& st) : s(st) { ++s.raising; }
        ~RaiseGuard() {
            if (--s.raising == 0 && s.hasHoles) {
                std::erase_if(s.entries, [](const Entry& e) { return !e.handler; });
                s.hasHoles = false;
            }
        }
        RaiseGuard(const RaiseGuard&) = delete;
        RaiseGuard& operator=(const RaiseGuard&) = delete;
    };

    State& EnsureState() {
        if (!state_) state_ = std::make_shared<State>();
        return *state_;
    }

    static bool RemoveFrom(State& s, Subscription sub) {
        for (auto& e : s.entries) {
            if (e.id != sub.id || !e.handler) continue;
            if (s.raising > 0) {
                // Indices are in use by the raise; compact when it ends.
                e.handler.reset();
                s.hasHoles = true;
            } else {
                std::erase_if(s.entries, [id = sub.id](const Entry& x) { return x.id == id; });
            }
            return true;
        }
        return false;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
