#pragma once

// Rebuilding a broadphase tree top-down, node for node as btDbvt::optimizeTopDown(128) builds it. Bullet
// groups each set of up to 128 leaves bottom-up, merging the pair whose merged box is smallest each time and
// working out every pair's merged box again after every merge; here each pair's size is kept and only the
// new node's are worked out, so the same tree comes out several times faster. Only engine/physics sources
// include this.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace engine {

void BalanceTopDown(btDbvt& tree);

}  // namespace engine
