/*
 * Checks a set of pointers that is walked in the order of insertion. The tests hold the pointed-to
 * integers themselves and compare the walked values with an expected list, after many removals and
 * while a walk is under way.
 */
#include "engine/base/ordered_pointer_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

std::vector<int> Walk(OrderedPointerSet<int>& set) {
    std::vector<int> out;
    set.ForEach([&](int* p) { out.push_back(*p); });
    return out;
}

TEST(OrderedPointerSetTest, KeepsInsertionOrderThroughRemovalsAndCompaction) {
    // Sized up front, because the set keeps addresses of its elements; growing the vector later
    // could move them.
    std::vector<int> values(100);
    OrderedPointerSet<int> set;
    for (int i = 0; i < 100; ++i) {
        values[i] = i;
        EXPECT_TRUE(set.Add(&values[i]));
    }
    EXPECT_FALSE(set.Add(&values[5])) << "already there";
    EXPECT_FALSE(set.Add(nullptr));
    // Removing most of them compacts the list; the survivors keep their order.
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        // Keeps 3, 10, 17 and so on up to 94: 14 survivors out of 100.
        if (i % 7 == 3) {
            expected.push_back(i);
        } else {
            EXPECT_TRUE(set.Remove(&values[i]));
        }
    }
    // 0 % 7 is not 3, so this one has already been removed.
    EXPECT_FALSE(set.Remove(&values[0]));
    EXPECT_EQ(Walk(set), expected);
    EXPECT_EQ(set.size(), expected.size());
    // A removed item comes back at the end.
    EXPECT_TRUE(set.Add(&values[0]));
    expected.push_back(0);
    EXPECT_EQ(Walk(set), expected);
    EXPECT_TRUE(set.Contains(&values[0]));
    EXPECT_FALSE(set.Contains(&values[1]));
}

TEST(OrderedPointerSetTest, ChangesDuringAWalk) {
    int a = 1, b = 2, c = 3, d = 4;
    OrderedPointerSet<int> set;
    set.Add(&a);
    set.Add(&b);
    set.Add(&c);
    std::vector<int> seen;
    set.ForEach([&](int* p) {
        seen.push_back(*p);
        if (p == &a) {
            set.Remove(&b);  // not visited any more
            set.Add(&d);     // visited at the end
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    // A fresh walk gives the same list, so the changes made midway left the set in order.
    EXPECT_EQ(Walk(set), (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace engine
