// The slot behind every Instance(): the latest or the first, weak for scene objects.
#include <gtest/gtest.h>

#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"

namespace {

// Not a scene object, so this slot holds an ordinary pointer and changes only through Set, Claim
// and Release.
class Manager {};
class Screen : public engine::Behaviour {};

TEST(Singleton, SetTakesTheLatestClaimKeepsTheFirstReleaseOnlyEmptiesItsOwn) {
    using Slot = engine::Singleton<Manager>;
    Manager a, b;
    EXPECT_EQ(Slot::Get(), nullptr);
    EXPECT_TRUE(Slot::Claim(&a));
    EXPECT_FALSE(Slot::Claim(&b)) << "a live first instance keeps the slot";
    EXPECT_TRUE(Slot::Claim(&a)) << "claiming again is harmless";
    Slot::Release(&b);
    EXPECT_TRUE(Slot::Is(&a)) << "a duplicate going away leaves the instance";
    Slot::Set(&b);
    EXPECT_EQ(Slot::Get(), &b);
    Slot::Release(&b);
    EXPECT_EQ(Slot::Get(), nullptr);
    // An empty slot does not match null, so Is can be true only for a real instance.
    EXPECT_FALSE(Slot::Is(nullptr));
}

TEST(Singleton, AScreenDestroyedWithoutReleasingLeavesAnEmptySlot) {
    engine::Engine engine;
    using Slot = engine::Singleton<Screen>;
    Screen& screen = engine::CreateObject("Screen").AddComponent<Screen>();
    Slot::Set(&screen);
    EXPECT_EQ(Slot::Get(), &screen);
    // Destroys the object at once, without a frame and without Release. The slot has to notice by
    // itself that its instance is gone.
    engine::DestroyImmediate(screen.gameObject());
    EXPECT_EQ(Slot::Get(), nullptr);
    // A destroyed holder does not count as the first instance, so the next screen can claim the
    // slot.
    EXPECT_TRUE(Slot::Claim(&engine::CreateObject("Next").AddComponent<Screen>()));
}

}  // namespace
