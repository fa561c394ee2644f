// The indexed pair cache against Bullet's own: the same objects added, moved and taken out in the same order
// leave the same pairs in the same order, and the same contact manifolds in the same order.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/internal/indexed_pair_cache.h"

namespace {

using engine::IndexedPairCache;

// A collision world of boxes; the same seed makes the same world.
struct Boxes {
    explicit Boxes(btOverlappingPairCache* cache)
        : dispatcher(&config),
          broadphase(cache ? std::make_unique<btDbvtBroadphase>(cache) : std::make_unique<btDbvtBroadphase>()),
          world(&dispatcher, broadphase.get(), &config) {}
    ~Boxes() {
        for (auto& o : objects) {
            if (o->getBroadphaseHandle()) world.removeCollisionObject(o.get());
        }
    }

    void Add(const btVector3& at) {
        auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.get());
    }
    void Move(std::size_t i, const btVector3& to) {
        objects[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    }
    void Remove(std::size_t i) {
        if (objects[i]->getBroadphaseHandle()) world.removeCollisionObject(objects[i].get());
    }
    void Readd(std::size_t i) {
        if (!objects[i]->getBroadphaseHandle()) world.addCollisionObject(objects[i].get());
    }

    // The pairs by the objects' places in `objects`, in the cache's order, with whether each has an
    // algorithm; then the manifolds by the same places, in the dispatcher's order.
    std::vector<int> State() {
        auto place = [&](const void* o) {
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i].get() == o) return static_cast<int>(i);
            return -1;
        };
        std::vector<int> out;
        btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
        for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = cache->getOverlappingPairArrayPtr()[i];
            out.push_back(place(p.m_pProxy0->m_clientObject));
            out.push_back(place(p.m_pProxy1->m_clientObject));
            out.push_back(p.m_algorithm != nullptr);
        }
        out.push_back(-2);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.push_back(place(m->getBody0()));
            out.push_back(place(m->getBody1()));
        }
        return out;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btCollisionWorld world;
    btBoxShape shape{btVector3(0.6f, 0.6f, 0.6f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST(IndexedPairCache, LeavesThePairsAndManifoldsAsBulletsOwnCacheDoes) {
    IndexedPairCache indexed;
    Boxes plain(nullptr);
    Boxes ours(&indexed);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 6.0f);
    auto point = [&] { return btVector3(coordinate(random), coordinate(random), coordinate(random)); };
    constexpr std::size_t kBoxes = 60;  // crowded: each box meets several others
    for (std::size_t i = 0; i < kBoxes; ++i) {
        const btVector3 at = point();
        plain.Add(at);
        ours.Add(at);
    }
    int removals = 0;
    for (int round = 0; round < 40; ++round) {
        plain.world.performDiscreteCollisionDetection();
        ours.world.performDiscreteCollisionDetection();
        ASSERT_EQ(plain.State(), ours.State()) << "round " << round;
        for (int k = 0; k < 6; ++k) {
            const std::size_t i = random() % kBoxes;
            const int what = static_cast<int>(random() % 3);
            if (what == 0) {
                const btVector3 to = point();
                plain.Move(i, to);
                ours.Move(i, to);
            } else if (what == 1) {
                removals += ours.objects[i]->getBroadphaseHandle() != nullptr;
                plain.Remove(i);
                ours.Remove(i);
            } else {
                plain.Readd(i);
                ours.Readd(i);
            }
            ASSERT_EQ(plain.State(), ours.State()) << "round " << round << " change " << k;
        }
        // Each proxy's count is the pairs it is in.
        btOverlappingPairCache* cache = ours.broadphase->getOverlappingPairCache();
        for (auto& o : ours.objects) {
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (!proxy) continue;
            std::size_t in = 0;
            for (int p = 0; p < cache->getNumOverlappingPairs(); ++p) {
                const btBroadphasePair& pair = cache->getOverlappingPairArrayPtr()[p];
                in += pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy;
            }
            ASSERT_EQ(indexed.PairCount(proxy), in);
        }
    }
    EXPECT_GT(removals, 30);
    EXPECT_GT(plain.dispatcher.getNumManifolds(), 10);
}

}  // namespace
