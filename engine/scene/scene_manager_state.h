#pragma once

// Engine-internal: the scenes of one engine and the queue of scene operations behind SceneManager.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/scene_manager.h"

namespace engine {

class Engine;
class Scene;
struct ParsedSceneFile;

class SceneManagerState {
public:
    explicit SceneManagerState(Engine& engine);
    ~SceneManagerState();

    struct Resolved {
        std::string name;
        std::string path;  // content-relative
        int buildIndex = -1;
    };
    // Build list first, then the level folder; false (no log) when neither names a file.
    bool Resolve(std::string_view name, Resolved& out) const;

    std::shared_ptr<AsyncOperation> QueueLoad(const Resolved& scene, LoadSceneMode mode, bool immediate);
    std::shared_ptr<AsyncOperation> QueueUnload(Scene& scene);
    // Advances the queue (the scene-loading phase of the frame).
    void Process();
    // Engine shutdown: every scene's objects are destroyed.
    void DestroyAll();

    Scene* ActiveScene();
    // The active scene, made (as "Untitled") when no scene is loaded.
    Scene& ActiveOrUntitled();
    bool SetActive(Scene& scene);
    Scene& DontDestroyScene();
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* DontDestroySceneIfAny() const { return dontDestroy_.get(); }

    Event<Scene&, LoadSceneMode> loaded;
    Event<const Scene&> unloaded;

private:
    struct Operation {
        std::shared_ptr<AsyncOperation> op;
        bool unload = false;
        bool immediate = false;  // LoadScene: activate in the phase that reads the file
        Resolved scene;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::uint64_t targetScene = 0;  // unload: Scene id
        std::future<std::shared_ptr<ParsedSceneFile>> reading;
        std::shared_ptr<ParsedSceneFile> parsed;
        bool read = false;
        std::int64_t requestFrame =
            0;  // the file is collected in a later frame, so reading has a frame's time
        std::int64_t readFrame = 0;
    };

    void Finish(Operation& o, bool failed);
    bool Activate(Operation& o);
    void Unload(Scene& scene);
    Scene* FindById(std::uint64_t id) const;

    Engine& engine_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // load order
    std::unique_ptr<Scene> dontDestroy_;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<Operation>> ops_;
    // Parsed documents being freed beside the frame (a large one takes milliseconds).
    std::vector<std::future<void>> disposals_;
    std::uint64_t nextSceneId_ = 0;
    bool processing_ = false;
};

}  // namespace engine
