/*
 * Loads templates once per reference and hands them out, by callback or by polling. A miss marks
 * the reference as under way and starts the loader; OnLoaded then stores the result, answers the
 * queued callbacks in order and clears the mark. A null result is stored like any other, so a
 * failed load is not tried again. With DeferredTemplateLoader nothing completes until OnFrame
 * runs.
 */
#include "core/catalogues/asset_cache.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/template.h"

void DeferredTemplateLoader::StartLoad(const AssetReference& reference, Done done) {
    pending_.emplace_back(reference, std::move(done));
}

void DeferredTemplateLoader::OnFrame() {
    // Taking the list out first lets a callback start new loads while this loop runs; they wait
    // for the next OnFrame.
    std::vector<std::pair<AssetReference, Done>> now;
    now.swap(pending_);
    engine::Engine* current = engine::Engine::Current();
    for (auto& [reference, done] : now)
        done(current ? current->Templates().Load(reference.RuntimeKey) : nullptr);
}

bool AssetCache::CheckKey(const AssetReference& reference) const {
    if (reference.RuntimeKeyIsValid()) return true;
    engine::Log::Error("Invalid Key " + reference.RuntimeKey);
    return false;
}

void AssetCache::EnqueueSpawnForAfterInitialization(const AssetReference& reference, Callback callback) {
    queuedRequests[reference].push_back(std::move(callback));
}

void AssetCache::Load(const AssetReference& reference) {
    // Marked before the loader starts, so that a loader completing at once still finds a mark for
    // OnLoaded to erase. The callback holds this, so the cache must outlive its loads.
    asyncOperationHandles.insert(reference);
    loader_.StartLoad(reference,
                      [this, reference](const engine::Template* result) { OnLoaded(reference, result); });
}

void AssetCache::OnLoaded(const AssetReference& reference, const engine::Template* result) {
    // Stored before the callbacks run, so one that asks for the same reference again is answered
    // from the map.
    spawnedGameObjects[reference] = result;
    auto queue = queuedRequests.find(reference);
    if (queue == queuedRequests.end()) {
        engine::Log::Error("should contain at least one!!");
    } else {
        while (!queue->second.empty()) {
            // Removed from the queue before the call, as the callback may add to the same queue;
            // what it adds is run by this loop too.
            Callback callback = std::move(queue->second.front());
            queue->second.pop_front();
            callback(result);
        }
    }
    asyncOperationHandles.erase(reference);
}

AddressableAssetManager::AddressableAssetManager(AssetReferenceLoader& loader) : AssetCache(loader) {
    engine::Singleton<AddressableAssetManager>::Claim(this);
}

AddressableAssetManager::~AddressableAssetManager() {
    engine::Singleton<AddressableAssetManager>::Release(this);
}

void AddressableAssetManager::GetObject(const AssetReference& reference, Callback callback) {
    // With an empty key the callback is dropped, not called with null.
    if (!CheckKey(reference)) return;
    auto stored = spawnedGameObjects.find(reference);
    if (stored != spawnedGameObjects.end()) {
        callback(stored->second);
        return;
    }
    // Queued before Load, so the callback is there even if the loader completes at once.
    EnqueueSpawnForAfterInitialization(reference, std::move(callback));
    if (!asyncOperationHandles.count(reference)) Load(reference);
}

AssetReferenceManager::AssetReferenceManager(AssetReferenceLoader& loader) : AssetCache(loader) {
    engine::Singleton<AssetReferenceManager>::Claim(this);
}

AssetReferenceManager::~AssetReferenceManager() {
    engine::Singleton<AssetReferenceManager>::Release(this);
}

const engine::Template* AssetReferenceManager::GetObject(const AssetReference& reference) {
    if (!CheckKey(reference)) return nullptr;
    auto stored = spawnedGameObjects.find(reference);
    if (stored != spawnedGameObjects.end()) return stored->second;
    if (!asyncOperationHandles.count(reference)) Load(reference);
    return nullptr;
}
