#pragma once
// Live renderers, cameras, lights, particle systems and LOD groups, in registration order. Components add
// themselves when their object becomes active and leave when it stops being active or dies.

#include <algorithm>
#include <vector>

#include "engine/base/pointer_list.h"

namespace engine {

class Renderer;
class Camera;
class Light;
class ParticleSystem;
class TrailRenderer;
class LODGroup;

class RenderRegistry {
public:
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        AddUnique(list, item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        RemoveAll(list, item);
    }

    static std::vector<Renderer*>& renderers();
    static std::vector<Camera*>& cameras();
    static std::vector<Light*>& lights();
    static std::vector<ParticleSystem*>& particleSystems();
    static std::vector<TrailRenderer*>& trails();
    static std::vector<LODGroup*>& lodGroups();
};

}  // namespace engine
