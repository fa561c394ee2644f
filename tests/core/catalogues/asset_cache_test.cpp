/*
 * Steps two asset caches through a loader that finishes loads only on demand, so each test decides
 * what happens before and after a load completes. Requests for the same key share one StartLoad;
 * once CompleteAll has delivered the result, later requests are answered from the cache.
 */
#include "core/catalogues/asset_cache.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

namespace {

// Completes loads only when told, with a made-up template address per key.
class ManualLoader : public AssetReferenceLoader {
public:
    void StartLoad(const AssetReference& reference, Done done) override {
        ++starts;
        pending.emplace_back(reference, std::move(done));
    }
    void CompleteAll() {
        // The list is moved out first, so a callback that starts another load can append to
        // pending without disturbing this loop.
        auto now = std::move(pending);
        pending.clear();
        for (auto& [reference, done] : now)
            done(Result(reference));
    }
    static const engine::Template* Result(const AssetReference& r) {
        // The pointer is only compared, never dereferenced. The 27-character helmet key gives
        // 0x101B; keys of equal length would share an address.
        return reinterpret_cast<const engine::Template*>(
            static_cast<std::uintptr_t>(0x1000 + r.RuntimeKey.size()));
    }
    int starts = 0;
    std::vector<std::pair<AssetReference, Done>> pending;
};

TEST(AssetCacheTest, CallbacksQueueBehindOneLoadAndRunInOrder) {
    ManualLoader loader;
    AddressableAssetManager cache(loader);
    const AssetReference helmet{"templates/items/helmet.json"};
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        cache.GetObject(helmet, [&order, i](const engine::Template* t) {
            EXPECT_EQ(t, ManualLoader::Result({"templates/items/helmet.json"}));
            order.push_back(i);
        });
    }
    EXPECT_EQ(loader.starts, 1);
    EXPECT_TRUE(order.empty());
    loader.CompleteAll();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(cache.asyncOperationHandles.empty());
    cache.GetObject(helmet, [&order](const engine::Template*) { order.push_back(3); });  // answered at once
    EXPECT_EQ(order.back(), 3);
    EXPECT_EQ(loader.starts, 1);
}

TEST(AssetCacheTest, ImmediateRequestsReturnNothingUntilLoaded) {
    ManualLoader loader;
    AssetReferenceManager cache(loader);
    const AssetReference wheel{"templates/wheel.json"};
    engine::LogCapture log;
    EXPECT_EQ(cache.GetObject(wheel), nullptr);
    // Asking again while the load is pending must not start a second one.
    EXPECT_EQ(cache.GetObject(wheel), nullptr);
    EXPECT_EQ(loader.starts, 1);
    loader.CompleteAll();
    EXPECT_TRUE(log.Contains("should contain at least one!!"));  // nobody queued a callback
    EXPECT_EQ(cache.GetObject(wheel), ManualLoader::Result(wheel));
    // A default-constructed reference is refused with a log line before the loader is asked, so
    // starts stays at 1.
    EXPECT_EQ(cache.GetObject(AssetReference{}), nullptr);
    EXPECT_TRUE(log.Contains("Invalid Key "));
    EXPECT_EQ(loader.starts, 1);
}

}  // namespace
