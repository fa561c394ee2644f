#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

// Reusable copies of the short effects the level plays again and again (explosion, breaking planks, a
// collected secret's burst, a water splash). Each kind starts with one copy and grows, up to its cap, only
// while uses come less than 1 s apart; otherwise its copies are handed out in turn. Playing an effect
// switches its copy off, moves (and maybe scales) it and switches it on again, which restarts its particles.
// The first pool set stays the instance; a later one makes no pools.
class ObjectPool : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // One kind of effect: its copies live under one parent object.
    class Pool {
    public:
        static constexpr float kBurstInterval = 1.0f;  // s: uses closer than this grow the pool

        // Makes the parent (named nameOrNull, "Pool" when empty) under owner and one deactivated copy.
        Pool(const engine::Template* original, std::string_view nameOrNull, int size,
             engine::Transform& owner);

        // The next copy, growing the pool first when the last use was less than 1 s of game time ago; null
        // when the pool has no copies (no template).
        engine::SceneObject* GetObject();
        // Restarts the next copy at position; its scale is set unless |scale - 1| < 0.001.
        engine::SceneObject* SetObject(engine::Vector3 position, float scale);

        int Count() const { return static_cast<int>(_list.size()); }
        int Size() const { return _size; }
        int CurrentIndex() const { return _currentIndex; }
        engine::SceneObject* Parent() const { return _parent.Get(); }
        engine::SceneObject* At(int index) const;

    private:
        void AddCopy();

        engine::Ref<engine::SceneObject> _parent;
        const engine::Template* _original = nullptr;
        std::vector<engine::Ref<engine::SceneObject>> _list;
        int _size = 0;
        float _lastTimeUsed = 0.0f;  // game time of the last use made while below the cap
        int _currentIndex = 0;
    };

    static ObjectPool* Instance();

    // Authored: content paths of the effect templates.
    std::string Explosion;
    std::string PlankBreak;
    std::string SecretCollectibleCollected;
    std::string WaterSplashEffect;

    // Plays the explosion at twice the scale, then the explosion sound.
    void SetExplosion(engine::Vector3 position, float scale);
    void SetPlankBreaks(engine::Vector3 position, float scale, bool playsound);
    void SetCollectibleEffect(engine::Vector3 position);
    void SetWaterSplash(engine::Vector3 position, float scale);

    Pool* ExplosionPool() const { return _explosionPool.get(); }
    Pool* PlankPool() const { return _plankPool.get(); }
    Pool* CollectiblePool() const { return _collectiblePool.get(); }
    Pool* WaterPool() const { return _waterPool.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Pool> MakePool(const std::string& path, std::string_view name, int size);

    std::unique_ptr<Pool> _explosionPool;
    std::unique_ptr<Pool> _plankPool;
    std::unique_ptr<Pool> _collectiblePool;
    std::unique_ptr<Pool> _waterPool;
};
