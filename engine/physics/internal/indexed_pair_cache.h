#pragma once

// Bullet's hashed pair cache, told which pairs each proxy is in. Taking an object out of the world (a body
// rebuilt, a collider removed) cleans and removes its pairs; Bullet finds them with a pass over every pair
// in the world, so a wheel rebuilt beside a thousand resting props paid for all their pairs. Here each
// proxy's pairs are known, and they are cleaned and removed in the order that pass would take them, so the
// pair array (whose order the contact solve follows) ends up exactly as Bullet's own would. Only
// engine/physics sources include this.

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class IndexedPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // How many pairs the proxy is in.
    std::size_t PairCount(const btBroadphaseProxy* proxy) const;

private:
    // The places in the pair array of the proxy's pairs, lowest first.
    void PairIndices(btBroadphaseProxy* proxy, std::vector<int>& out);
    void Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> indices_;
};

}  // namespace engine
