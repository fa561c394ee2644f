/*
 * Checks how an event calls its handlers, above all when handlers change the event while it is
 * being raised. Handlers write to a shared list or counter, and the expected contents prove both
 * who ran and in what order. The last test covers subscriptions that end with the object holding
 * them.
 */
#include "engine/base/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, CallsHandlersInOrderWithArguments) {
    Event<int, const std::string&> ev;
    std::vector<std::string> calls;
    ev.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    const Subscription b =
        ev.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    ev.Invoke(1, std::string("x"));
    EXPECT_TRUE(ev.Unsubscribe(b));
    // A handle works once; using it again, or using an empty one, reports false and removes
    // nothing.
    EXPECT_FALSE(ev.Unsubscribe(b));
    EXPECT_FALSE(ev.Unsubscribe(Subscription{}));
    ev.Invoke(2, std::string("y"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "a2y"}));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, ChangesDuringRaise) {
    Event<> ev;
    std::vector<std::string> calls;
    // Declared before the lambdas, which capture them by reference. They are filled in when
    // Subscribe returns, so they are valid by the time Invoke runs the handlers.
    Subscription self, victim, late;
    self = ev.Subscribe([&] {
        calls.push_back("self");
        ev.Unsubscribe(self);    // itself: its callable must survive until it returns
        ev.Unsubscribe(victim);  // one not yet reached in this raise: must not run
        late = ev.Subscribe([&] { calls.push_back("late"); });
        calls.push_back("self-after");
    });
    victim = ev.Subscribe([&] { calls.push_back("victim"); });
    ev.Subscribe([&] { calls.push_back("tail"); });

    ev.Invoke();
    // A handler subscribed during a raise waits for the next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "self-after", "tail"}));
    calls.clear();
    ev.Invoke();
    // late was added after tail and so runs behind it.
    EXPECT_EQ(calls, (std::vector<std::string>{"tail", "late"}));
    EXPECT_EQ(ev.Count(), 2u);
}

TEST(EventTest, NestedRaiseAndClearDuringRaise) {
    Event<int> ev;
    std::vector<int> calls;
    ev.Subscribe([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) ev.Invoke(1);
    });
    ev.Subscribe([&](int depth) {
        calls.push_back(10 + depth);
        if (depth == 0) ev.Clear();
    });
    ev.Subscribe([&](int depth) { calls.push_back(20 + depth); });
    ev.Invoke(0);
    // The first handler records 0 and raises 1 inside the outer raise, which runs through all
    // three: 1, 11, 21. Back in the outer raise the second records 10 and clears, so the third
    // never records 20.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 21, 10}));
    EXPECT_TRUE(ev.Empty());
}

TEST(EventTest, HandlerMayDestroyTheEvent) {
    auto ev = std::make_unique<Event<>>();
    int later = 0;
    // The event dies while its own Invoke is still on the stack, so Invoke must not touch the
    // event's members after this handler returns, nor go on to the next one.
    ev->Subscribe([&] { ev.reset(); });
    ev->Subscribe([&] { ++later; });
    ev->Invoke();
    EXPECT_EQ(ev, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(EventTest, ScopedSubscriptionEndsWithItsOwner) {
    auto ev = std::make_unique<Event<int>>();
    int total = 0;
    {
        ScopedSubscription sub = ev->SubscribeScoped([&](int n) { total += n; });
        ev->Invoke(1);
        // The move hands the subscription over without ending it, so 1 + 2 = 3 is counted. The
        // closing brace ends it, and the 100 is not.
        ScopedSubscription moved = std::move(sub);
        ev->Invoke(2);
    }
    ev->Invoke(100);
    EXPECT_EQ(total, 3);
    EXPECT_TRUE(ev->Empty());
    // Outliving the event is harmless.
    ScopedSubscription late = ev->SubscribeScoped([&](int) {});
    ev.reset();
    late.Reset();
    EXPECT_FALSE(late);
}

}  // namespace
}  // namespace engine
