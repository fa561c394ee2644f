#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/event.h"

namespace engine {

class Scene;
class SceneObject;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load or unload. The file is read beside the frames and collected in the
// scene-loading phase of the next frame, when progress becomes 0.9; it stays there while
// allowSceneActivation is false. Activation (a later frame's scene-loading phase) builds the objects (Awake,
// OnEnable) and sets progress 1 and isDone. Operations complete in the order they were started.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Done without a result: the file was missing or malformed, or the scene was not loaded.
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }
    // Raised once, when the operation is done.
    Event<AsyncOperation&> completed;

private:
    friend class SceneManagerState;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    bool failed_ = false;
};

// Static view of the running engine's scenes. Scene names resolve through the build list of the project
// settings, then as <levelSceneFolder>/<name>.json.
class SceneManager {
public:
    static int sceneCountInBuildSettings();
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByBuildIndex(int buildIndex);

    // Loads during this frame's scene-loading phase (at once when called between frames). False, with an
    // error line, when the scene is unknown.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null, with an error line, when the scene is unknown.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects in the scene-loading phase. Null when no loaded scene matches.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

    // Moves a root object (or the root of the given object) into the scene that survives loads.
    static void DontDestroyOnLoad(SceneObject& object);

    // After the scene's objects had Awake and OnEnable, before their Start.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    // After the scene's objects were destroyed, before the scene record goes.
    static Event<const Scene&>& sceneUnloaded();
};

}  // namespace engine
