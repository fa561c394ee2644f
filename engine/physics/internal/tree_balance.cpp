#include "engine/physics/internal/tree_balance.h"

#include <LinearMath/btAlignedAllocator.h>

#include <limits>
#include <utility>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr int kBottomUpLimit = 128;  // Bullet's default below which a set is grouped bottom-up

using Nodes = std::vector<btDbvtNode*>;

// Node upkeep as the tree's own: one freed node is kept for the next one made.
btDbvtNode* MakeNode(btDbvt& tree, const btDbvtVolume& volume) {
    btDbvtNode* node = tree.m_free;
    if (node != nullptr) {
        tree.m_free = nullptr;
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = nullptr;
    node->data = nullptr;
    node->childs[1] = nullptr;
    node->volume = volume;
    return node;
}

void FreeNode(btDbvt& tree, btDbvtNode* node) {
    btAlignedFree(tree.m_free);
    tree.m_free = node;
}

// The leaves, first child first; the inner nodes go.
void TakeLeaves(btDbvt& tree, btDbvtNode* node, Nodes& leaves) {
    if (node->isinternal()) {
        TakeLeaves(tree, node->childs[0], leaves);
        TakeLeaves(tree, node->childs[1], leaves);
        FreeNode(tree, node);
    } else {
        leaves.push_back(node);
    }
}

btDbvtVolume Merged(const btDbvtVolume& a, const btDbvtVolume& b) {
    btDbvtVolume r;
    Merge(a, b, r);
    return r;
}

btScalar Size(const btDbvtVolume& v) {
    const btVector3 edges = v.Lengths();
    return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

btDbvtNode* Join(btDbvt& tree, btDbvtNode* a, btDbvtNode* b) {
    btDbvtNode* p = MakeNode(tree, Merged(a->volume, b->volume));
    p->childs[0] = a;
    p->childs[1] = b;
    a->parent = p;
    b->parent = p;
    return p;
}

// Merges the smallest pair (the first found, rows then columns, on ties) until one node is left. A merge
// puts the new node in the first one's place and moves the last node into the second one's.
btDbvtNode* BottomUp(btDbvt& tree, btDbvtNode** nodes, std::size_t n) {
    std::vector<btScalar> size(n * n);
    auto at = [&](std::size_t i, std::size_t j) -> btScalar& { return size[i * n + j]; };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            at(i, j) = at(j, i) = Size(Merged(nodes[i]->volume, nodes[j]->volume));
    for (std::size_t count = n; count > 1; --count) {
        // Kept when no size compares below infinity (boxes gone NaN).
        btScalar smallest = std::numeric_limits<btScalar>::infinity();
        std::size_t first = 0;
        std::size_t second = 1;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                if (at(i, j) < smallest) {
                    smallest = at(i, j);
                    first = i;
                    second = j;
                }
            }
        }
        nodes[first] = Join(tree, nodes[first], nodes[second]);
        const std::size_t last = count - 1;
        if (second != last) {
            nodes[second] = nodes[last];
            for (std::size_t k = 0; k < count; ++k) {
                at(second, k) = at(last, k);
                at(k, second) = at(k, last);
            }
            at(second, second) = 0;
        }
        for (std::size_t k = 0; k < last; ++k) {
            if (k == first) continue;
            at(first, k) = at(k, first) = Size(Merged(nodes[first]->volume, nodes[k]->volume));
        }
    }
    return nodes[0];
}

btDbvtVolume Bounds(btDbvtNode* const* nodes, std::size_t count) {
    btDbvtVolume v = nodes[0]->volume;
    for (std::size_t i = 1; i < count; ++i)
        Merge(v, nodes[i]->volume, v);
    return v;
}

bool OnLowSide(const btDbvtNode* node, const btVector3& origin, const btVector3& axis) {
    return btDot(axis, node->volume.Center() - origin) <= 0;
}

// Puts the nodes on the low side of the plane first, swapping each stray from the front with one from the
// back; returns how many there are.
std::size_t Partition(btDbvtNode** nodes, std::size_t count, const btVector3& origin, const btVector3& axis) {
    std::size_t begin = 0;
    std::size_t end = count;
    while (true) {
        while (begin != end && OnLowSide(nodes[begin], origin, axis))
            ++begin;
        if (begin == end) break;
        while (begin != end && !OnLowSide(nodes[end - 1], origin, axis))
            --end;
        if (begin == end) break;
        --end;
        std::swap(nodes[begin], nodes[end]);
        ++begin;
    }
    return begin;
}

btDbvtNode* TopDown(btDbvt& tree, btDbvtNode** nodes, std::size_t count) {
    if (count <= 1) return nodes[0];
    if (count <= static_cast<std::size_t>(kBottomUpLimit)) return BottomUp(tree, nodes, count);
    static const btVector3 axes[] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    const btDbvtVolume volume = Bounds(nodes, count);
    const btVector3 origin = volume.Center();
    int counts[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    for (std::size_t i = 0; i < count; ++i) {
        const btVector3 x = nodes[i]->volume.Center() - origin;
        for (int j = 0; j < 3; ++j)
            ++counts[j][btDot(x, axes[j]) > 0 ? 1 : 0];
    }
    // The axis that splits the set most evenly, both sides holding some; without one, a split near the
    // middle.
    int axis = -1;
    int evenness = static_cast<int>(count);
    for (int i = 0; i < 3; ++i) {
        if (counts[i][0] > 0 && counts[i][1] > 0) {
            const int difference = static_cast<int>(btFabs(btScalar(counts[i][0] - counts[i][1])));
            if (difference < evenness) {
                axis = i;
                evenness = difference;
            }
        }
    }
    const std::size_t low = axis >= 0 ? Partition(nodes, count, origin, axes[axis]) : count / 2 + 1;
    btDbvtNode* node = MakeNode(tree, volume);
    node->childs[0] = TopDown(tree, nodes, low);
    node->childs[1] = TopDown(tree, nodes + low, count - low);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    return node;
}

}  // namespace

void BalanceTopDown(btDbvt& tree) {
    if (tree.m_root == nullptr) return;
    Nodes leaves;
    leaves.reserve(static_cast<std::size_t>(tree.m_leaves));
    TakeLeaves(tree, tree.m_root, leaves);
    tree.m_root = TopDown(tree, leaves.data(), leaves.size());
}

}  // namespace engine
