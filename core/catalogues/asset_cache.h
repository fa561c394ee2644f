#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/singleton.h"

namespace engine {
class Template;
}

// A separately loadable object template, named by its run-time key (a content path).
struct AssetReference {
    std::string RuntimeKey;

    bool RuntimeKeyIsValid() const { return !RuntimeKey.empty(); }
    friend auto operator<=>(const AssetReference&, const AssetReference&) = default;
};

// Starts an asynchronous template load; done is called on the main thread in a later frame with the
// template, or nullptr when the load failed.
class AssetReferenceLoader {
public:
    using Done = std::function<void(const engine::Template*)>;
    virtual ~AssetReferenceLoader() = default;
    virtual void StartLoad(const AssetReference& reference, Done done) = 0;
};

// Loads through the running engine's template cache and completes the loads at the next OnFrame().
class DeferredTemplateLoader : public AssetReferenceLoader {
public:
    void StartLoad(const AssetReference& reference, Done done) override;
    void OnFrame();

private:
    std::vector<std::pair<AssetReference, Done>> pending_;
};

// What both caches share: loaded templates kept for the life of the cache, callbacks queued per reference,
// and the loads under way.
class AssetCache {
public:
    using Callback = std::function<void(const engine::Template*)>;

    explicit AssetCache(AssetReferenceLoader& loader) : loader_(loader) {}
    virtual ~AssetCache() = default;
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    void EnqueueSpawnForAfterInitialization(const AssetReference& reference, Callback callback);
    void Load(const AssetReference& reference);

    std::map<AssetReference, const engine::Template*> spawnedGameObjects;
    std::map<AssetReference, std::deque<Callback>> queuedRequests;
    std::set<AssetReference> asyncOperationHandles;

protected:
    bool CheckKey(const AssetReference& reference) const;

private:
    void OnLoaded(const AssetReference& reference, const engine::Template* result);

    AssetReferenceLoader& loader_;
};

// Answers through callbacks: requests made before the load completes are answered in order when it does.
class AddressableAssetManager : public AssetCache {
public:
    static AddressableAssetManager* Instance() { return engine::Singleton<AddressableAssetManager>::Get(); }
    // Registers itself when no manager is registered.
    explicit AddressableAssetManager(AssetReferenceLoader& loader);
    ~AddressableAssetManager() override;

    void GetObject(const AssetReference& reference, Callback callback);
};

// Answers at once: the loaded template, or nullptr while its load runs (ask again later).
class AssetReferenceManager : public AssetCache {
public:
    static AssetReferenceManager* Instance() { return engine::Singleton<AssetReferenceManager>::Get(); }
    explicit AssetReferenceManager(AssetReferenceLoader& loader);
    ~AssetReferenceManager() override;

    const engine::Template* GetObject(const AssetReference& reference);
};
