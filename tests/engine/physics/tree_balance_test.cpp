// The tree rebuilt top-down is Bullet's own, node for node: the same shape, the same leaves in the same
// places, the same boxes, for sets that split on an axis, sets that cannot, and sets full of ties.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/tree_balance.h"

namespace {

bool SameBox(const btDbvtVolume& a, const btDbvtVolume& b) {
    return std::memcmp(&a.Mins(), &b.Mins(), 3 * sizeof(btScalar)) == 0 &&
           std::memcmp(&a.Maxs(), &b.Maxs(), 3 * sizeof(btScalar)) == 0;
}

// The path to the first difference, or "" when the trees match.
std::string Difference(const btDbvtNode* a, const btDbvtNode* b, const std::string& path) {
    if (a->isleaf() != b->isleaf()) return path + ": leaf against inner node";
    if (!SameBox(a->volume, b->volume)) return path + ": boxes differ";
    if (a->isleaf()) return a->data == b->data ? "" : path + ": other leaf";
    if (a->childs[0]->parent != a || b->childs[0]->parent != b) return path + ": parent link";
    const std::string first = Difference(a->childs[0], b->childs[0], path + "0");
    return !first.empty() ? first : Difference(a->childs[1], b->childs[1], path + "1");
}

struct Case {
    const char* name;
    int leaves;
    int grid;     // 0: random boxes; else boxes on a grid this wide (many equal sizes)
    bool flatX;   // every centre at x = 0
};

TEST(TreeBalance, BuildsTheTreeBulletsTopDownBuilds) {
    const Case cases[] = {
        {"few random boxes", 70, 0, false},
        {"many random boxes", 1500, 0, false},
        {"grid of equal boxes", 900, 30, false},
        {"flat in x", 400, 0, true},
    };
    for (const Case& c : cases) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> at(-50.0f, 50.0f);
        std::uniform_real_distribution<float> half(0.1f, 3.0f);
        btDbvt bullets;
        btDbvt ours;
        std::vector<int> data(static_cast<std::size_t>(c.leaves));
        for (int i = 0; i < c.leaves; ++i) {
            btVector3 centre(at(random), at(random), at(random));
            btVector3 extent(half(random), half(random), half(random));
            if (c.grid > 0) {
                centre = btVector3(static_cast<float>(i % c.grid), 0.0f, static_cast<float>(i / c.grid));
                extent = btVector3(0.5f, 0.5f, 0.5f);
            }
            if (c.flatX) centre.setX(0.0f);
            const btDbvtVolume box = btDbvtVolume::FromCE(centre, extent);
            bullets.insert(box, &data[static_cast<std::size_t>(i)]);
            ours.insert(box, &data[static_cast<std::size_t>(i)]);
        }
        bullets.optimizeTopDown();
        engine::BalanceTopDown(ours);
        EXPECT_EQ(Difference(bullets.m_root, ours.m_root, "root "), "") << c.name;
        EXPECT_EQ(btDbvt::countLeaves(ours.m_root), c.leaves) << c.name;
    }
}

}  // namespace
