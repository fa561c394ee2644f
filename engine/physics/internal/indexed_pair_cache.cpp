#include "engine/physics/internal/indexed_pair_cache.h"

#include <algorithm>

namespace engine {

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // The broadphase offers every overlap it finds, each step: only a new pair grows the array.
    if (getNumOverlappingPairs() > before) {
        partners_[proxy0].push_back(proxy1);
        partners_[proxy1].push_back(proxy0);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* user = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Forget(proxy0, proxy1);
        Forget(proxy1, proxy0);
    }
    return user;
}

void IndexedPairCache::Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    auto at = std::find(list.begin(), list.end(), partner);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

void IndexedPairCache::PairIndices(btBroadphaseProxy* proxy, std::vector<int>& out) {
    out.clear();
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* partner : it->second) {
        if (const btBroadphasePair* pair = findPair(proxy, partner))
            out.push_back(static_cast<int>(pair - first));
    }
    std::sort(out.begin(), out.end());
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet's pass cleans them in array order (freeing a pair's manifold reorders the dispatcher's list).
    PairIndices(proxy, indices_);
    btBroadphasePair* pairs = getOverlappingPairArrayPtr();
    for (int i : indices_)
        cleanOverlappingPair(pairs[i], dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet's pass walks the array up and removes each of the proxy's pairs as it meets it; a removal moves
    // the last pair into the freed place, which the pass then looks at again. So the next pair removed is
    // always the lowest placed of those left, and the last pair, when it is one of them, takes the place
    // of the one just removed.
    PairIndices(proxy, indices_);
    std::size_t low = 0;
    std::size_t high = indices_.size();
    while (low < high) {
        const int at = indices_[low];
        const int last = getNumOverlappingPairs() - 1;
        const btBroadphasePair& pair = getOverlappingPairArrayPtr()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (at != last && indices_[high - 1] == last) {
            --high;  // moved down to `at`, which stays the lowest
        } else {
            ++low;
        }
    }
}

std::size_t IndexedPairCache::PairCount(const btBroadphaseProxy* proxy) const {
    auto it = partners_.find(proxy);
    return it == partners_.end() ? 0 : it->second.size();
}

}  // namespace engine
