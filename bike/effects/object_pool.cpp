/*
 * Plays short effects from pools of reusable copies instead of creating an object for each one.
 * Awake builds one pool per effect kind, and the Set methods pass a position and scale to the
 * matching pool, some adding a sound. A pool starts with a single copy, grows towards its size
 * limit only when requests come in quick succession, and hands its copies out in rotation.
 */
#include "bike/effects/object_pool.h"

#include <cmath>

#include "bike/sound/sound_controller.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

ObjectPool::Pool::Pool(const engine::Template* original, std::string_view nameOrNull, int size,
                       engine::Transform& owner)
    : _original(original), _size(size) {
    engine::SceneObject& parent = engine::CreateObject(nameOrNull.empty() ? "Pool" : std::string(nameOrNull));
    parent.transform().SetParent(&owner, false);
    _parent.Reset(&parent);
    // Comes last because AddCopy needs both the template and the parent.
    AddCopy();
}

void ObjectPool::Pool::AddCopy() {
    if (_original == nullptr || !_parent) return;
    engine::SceneObject& copy = engine::Instantiate(*_original, &_parent->transform());
    copy.SetActive(false);
    _list.emplace_back(&copy);
}

engine::SceneObject* ObjectPool::Pool::At(int index) const {
    return index >= 0 && index < Count() ? _list[static_cast<size_t>(index)].Get() : nullptr;
}

engine::SceneObject* ObjectPool::Pool::GetObject() {
    // A pool without a template has no copies. Returning here also keeps the modulo below from
    // dividing by zero.
    if (_list.empty()) return nullptr;
    if (Count() < _size) {
        const float now = engine::Time::time();
        // Adds at most one copy per request. Once the pool is full, this block is skipped and the
        // use time no longer matters.
        if (now - _lastTimeUsed < kBurstInterval) AddCopy();
        _lastTimeUsed = now;
    }
    // In a full pool of 10, index 9 is followed by 0, so the copy used longest ago is taken even
    // if its effect is still playing.
    _currentIndex = (_currentIndex + 1) % Count();
    return At(_currentIndex);
}

engine::SceneObject* ObjectPool::Pool::SetObject(engine::Vector3 position, float scale) {
    engine::SceneObject* effect = GetObject();
    if (effect == nullptr) return nullptr;
    // Switched off before the move so that the effect restarts at the new position. The returned
    // object still belongs to the pool and will be reused by a later request.
    effect->SetActive(false);
    effect->transform().SetPosition(position);
    if (std::fabs(scale - 1.0f) >= 0.001f) effect->transform().SetLocalScale({scale, scale, scale});
    effect->SetActive(true);
    return effect;
}

ObjectPool* ObjectPool::Instance() {
    return engine::Singleton<ObjectPool>::Get();
}

void ObjectPool::Awake() {
    // An instance that fails to claim the singleton builds no pools, which is why the Set methods
    // check for null.
    if (!engine::Singleton<ObjectPool>::Claim(this)) return;
    _explosionPool = MakePool(Explosion, "Explosions", 10);
    _plankPool = MakePool(PlankBreak, "PlankBreaks", 10);
    _collectiblePool = MakePool(SecretCollectibleCollected, "CollectiblesCollected", 10);
    _waterPool = MakePool(WaterSplashEffect, "WaterSplashEffect", 20);
}

void ObjectPool::OnDestroy() {
    engine::Singleton<ObjectPool>::Release(this);
}

std::unique_ptr<ObjectPool::Pool> ObjectPool::MakePool(const std::string& path, std::string_view name,
                                                       int size) {
    const engine::Template* original = path.empty() ? nullptr : engine::LoadTemplate(path);
    // A missing template is logged but still yields a pool. That pool stays empty, and its
    // requests show nothing.
    if (original == nullptr) engine::Log::Error("ObjectPool: no effect template for " + std::string(name));
    return std::make_unique<Pool>(original, name, size, transform());
}

void ObjectPool::SetExplosion(engine::Vector3 position, float scale) {
    // Explosions are shown at twice the requested scale, so 1.5 becomes 3. The sound does not
    // depend on whether an effect was shown.
    if (_explosionPool) _explosionPool->SetObject(position, scale * 2.0f);
    if (SoundController* sound = SoundController::Instance()) sound->PlayExplosionSound();
}

void ObjectPool::SetPlankBreaks(engine::Vector3 position, float scale, bool playsound) {
    if (_plankPool) _plankPool->SetObject(position, scale);
    if (!playsound) return;
    if (SoundController* sound = SoundController::Instance()) sound->PlayBoxShatterSound();
}

void ObjectPool::SetCollectibleEffect(engine::Vector3 position) {
    if (_collectiblePool) _collectiblePool->SetObject(position, 1.0f);
}

void ObjectPool::SetWaterSplash(engine::Vector3 position, float scale) {
    if (_waterPool) _waterPool->SetObject(position, scale);
}

REFLECT(ObjectPool, FIELD(Explosion), FIELD(PlankBreak), FIELD(SecretCollectibleCollected),
        FIELD(WaterSplashEffect));
