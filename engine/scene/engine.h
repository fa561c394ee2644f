#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/engine_subsystem.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/ref.h"
#include "engine/scene/time.h"

namespace engine {

class Behaviour;
class Object;
class RoutineScheduler;
class SceneManagerState;
class TemplateCache;
class AssetCache;

struct EngineConfig {
    // Root of content files (scenes, templates, assets); empty means the build's content folder.
    std::string contentDir;
    ProjectSettings settings = ProjectSettings::Defaults();
};

// Where Engine::Frame is; routines and the Start pass depend on it.
enum class FramePhase : std::uint8_t {
    Idle,           // between frames
    Input,          // 1
    Start,          // 2
    FixedUpdate,    // 3: FixedUpdate calls
    FixedRoutines,  // 3: routines waiting for the fixed step
    Physics,        // 3
    Update,         // 4
    Routines,       // 5
    Animate,        // 6
    LateUpdate,     // 7
    Cameras,        // 8
    UI,             // 9
    Render,         // 10
    EndOfFrame,     // 11
    Destroy,        // 12
    SceneLoading,   // 13
};

// Owns the clock, the scenes, the routines and the subsystems, and runs the frame. One engine runs at a
// time: the constructor makes it Current(), the destructor clears it.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame of dt seconds of wall time:
    //  1 input poll; 2 pending Start calls; 3 fixed steps while the scaled accumulator allows (FixedUpdate,
    //  fixed-step routines, physics step with its callbacks); 4 Update; 5 routines waiting for a frame, time
    //  or a condition; 6 animation; 7 LateUpdate; 8 cameras; 9 UI; 10 render; 11 end-of-frame routines and
    //  EndFrame; 12 deferred destroys; 13 scene loading.
    void Frame(float dt);

    // Subsystems run in the order they were added.
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> subsystem) {
        T& ref = *subsystem;
        subsystems_.push_back({std::type_index(typeid(T)), std::move(subsystem)});
        return ref;
    }
    template <class T>
    T* GetSubsystem() const {
        for (const auto& s : subsystems_) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.subsystem.get());
        }
        for (const auto& s : subsystems_) {
            if (auto* t = dynamic_cast<T*>(s.subsystem.get())) return t;
        }
        return nullptr;
    }

    // The subsystem of type T, added on first use (safe in any phase: a running walk takes it in).
    template <class T>
    T& GetOrAddSubsystem() {
        if (T* existing = GetSubsystem<T>()) return *existing;
        return AddSubsystem(std::make_unique<T>());
    }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    FramePhase Phase() const { return phase_; }
    const ProjectSettings& Settings() const { return settings_; }
    ProjectSettings& MutableSettings() { return settings_; }
    const std::string& ContentDir() const { return contentDir_; }
    // contentDir/relative.
    std::string ContentPath(std::string_view relative) const;

    RoutineScheduler& Routines() { return *routines_; }
    SceneManagerState& SceneState() { return *scenes_; }
    TemplateCache& Templates() { return *templates_; }
    AssetCache& Assets() { return *assets_; }

    // The game asked to quit (the executable's loop stops).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // OnApplicationPause(paused) / OnApplicationQuit() of every active and enabled behaviour. The engine
    // calls them itself when Application raises its pause and quit notices.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

private:
    friend class Lifecycle;

    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSubsystem> subsystem;
    };
    struct PendingDestroy {
        Object* target;
        std::uint32_t slot;
        std::uint32_t generation;
        double dueTime;
    };

    template <class Fn>
    void ForEachSubsystem(Fn&& fn);
    void RunStartPass();
    void RunFixedSteps();
    template <class Fn>
    void ForEachUpdatable(std::uint8_t pass, Fn&& fn);
    void ProcessDestroys();
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);  // leaves a hole, closed at the frame's end
    void CompactBehaviours();

    TimeState time_;
    FramePhase phase_ = FramePhase::Idle;
    ProjectSettings settings_;
    std::string contentDir_;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;

    std::vector<SubsystemEntry> subsystems_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneManagerState> scenes_;
    std::unique_ptr<TemplateCache> templates_;
    std::unique_ptr<AssetCache> assets_;

    // Every behaviour in creation order; null where one was destroyed (compacted at the end of a frame).
    std::vector<Behaviour*> behaviours_;
    // Beside each, the passes it is called in (none for a hole, and zero bytes up to a whole eight): a pass
    // reads no behaviour it skips.
    std::vector<std::uint8_t> behaviourPasses_;
    std::size_t behaviourHoles_ = 0;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    ScopedSubscription pauseNotice_;
    ScopedSubscription quitNotice_;
};

}  // namespace engine
