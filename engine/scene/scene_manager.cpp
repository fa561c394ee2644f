/*
 * Keeps the scenes of one engine and changes them through a single queue of operations. The static
 * calls in the second half find the running engine and pass their request to its
 * SceneManagerState, which turns a name into a file, starts the read and queues an operation.
 * Process then takes the operation through reading, activation and completion, while Activate and
 * Unload change the scene list. The queue, the scene list and the active scene have no lock: just
 * the file read and the freeing of a parsed document can run on another thread.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_document.h"
#include "engine/scene/scene_manager_state.h"
#include "engine/scene/scene_object.h"

namespace engine {

// The result of one read, handed from the reading task to Process. When a finished read has ok
// false, error holds the reason and document may have the wrong shape, so Activate gets a document
// only after ok was checked.
struct ParsedSceneFile {
    bool ok = false;
    std::string error;
    nlohmann::json document;
};

namespace {

// Works from the full path alone, because it may run on a worker thread. It does not log a failure
// itself: the reason travels in the result, and Process writes the error line.
std::shared_ptr<ParsedSceneFile> ReadSceneFile(const std::string& fullPath) {
    auto parsed = std::make_shared<ParsedSceneFile>();
    if (!ReadSceneDocument(fullPath, parsed->document, parsed->error)) return parsed;
    const nlohmann::json& d = parsed->document;
    // The order of the tests matters: the lookup with [] on a const document needs a key that
    // exists, so contains comes first.
    if (!d.is_object() || !d.contains("objects") || !d["objects"].is_array()) {
        parsed->error = "a scene file needs an \"objects\" array";
        return parsed;
    }
    parsed->ok = true;
    return parsed;
}

// Keeps a level name from leading out of the level folder: "cave" passes, while "", "a/b" and
// "../cave" do not. The empty test comes first because front() needs a character.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.front() != '.';
}

}  // namespace

SceneManagerState::SceneManagerState(Engine& engine) : engine_(engine) {}

SceneManagerState::~SceneManagerState() {
    for (auto& o : ops_) {
        // valid() is false for an unload and for a load whose result get() has already taken; such
        // a future must not be waited on.
        if (o->reading.valid()) o->reading.wait();
    }
    for (auto& d : disposals_)
        d.wait();
}

bool SceneManagerState::Resolve(std::string_view name, Resolved& out) const {
    const ProjectSettings& settings = engine_.Settings();
    const int index = settings.BuildIndexOf(name);
    if (index >= 0) {
        // A scene from the build list is accepted without a look at the disk. If its file is
        // missing, that shows up later as a failed read in Process.
        out = {std::string(name), settings.buildScenes[static_cast<std::size_t>(index)].path, index};
        return true;
    }
    if (!IsPlainName(name)) return false;
    // With the folder "levels" and the name "cave" this gives "levels/cave.json"; an empty folder
    // gives "cave.json".
    std::string path = settings.levelSceneFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    path += ".json";
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as no file.
    if (!std::filesystem::is_regular_file(engine_.ContentPath(path), ec)) return false;
    out = {std::string(name), std::move(path), -1};
    return true;
}

// The queued record and the caller share one AsyncOperation, so the caller's handle stays usable
// after Process has erased the record.
std::shared_ptr<AsyncOperation> SceneManagerState::QueueLoad(const Resolved& scene, LoadSceneMode mode,
                                                             bool immediate) {
    auto o = std::make_unique<Operation>();
    o->op = std::make_shared<AsyncOperation>();
    o->op->sceneName_ = scene.name;
    o->scene = scene;
    o->mode = mode;
    o->immediate = immediate;
    o->requestFrame = engine_.time().frameCount;
    // Reading and parsing run beside the frame; the result is collected in the scene-loading phase. A load
    // that completes at once reads on this thread.
    const bool now = immediate && engine_.Phase() == FramePhase::Idle;
    o->reading = std::async(now ? std::launch::deferred : std::launch::async, ReadSceneFile,
                            engine_.ContentPath(scene.path));
    std::shared_ptr<AsyncOperation> op = o->op;
    ops_.push_back(std::move(o));
    // Process may finish and erase the operation at once, which is why op was copied out before.
    // If an earlier operation still blocks the queue, this load stays queued behind it.
    if (immediate && engine_.Phase() == FramePhase::Idle) Process();
    return op;
}

std::shared_ptr<AsyncOperation> SceneManagerState::QueueUnload(Scene& scene) {
    // A second request for a scene that is already waiting to be unloaded gets the first request's
    // handle, so the scene is not queued twice.
    for (const auto& o : ops_) {
        if (o->unload && o->targetScene == scene.id_ && !o->op->isDone()) return o->op;
    }
    auto o = std::make_unique<Operation>();
    o->op = std::make_shared<AsyncOperation>();
    o->op->sceneName_ = scene.name();
    o->unload = true;
    // The id is kept instead of a pointer because an earlier operation, such as a Single load, may
    // remove the scene first. Process then finds no scene and marks this unload as failed.
    o->targetScene = scene.id_;
    std::shared_ptr<AsyncOperation> op = o->op;
    ops_.push_back(std::move(o));
    return op;
}

Scene* SceneManagerState::FindById(std::uint64_t id) const {
    for (const auto& s : scenes_) {
        if (s->id_ == id) return s.get();
    }
    return nullptr;
}

// The result is written before the event is raised, so a handler sees isDone, failed and progress
// 1 even for a failure. A handler may queue more work: the record stays in place until Process
// cleans up after its loop.
void SceneManagerState::Finish(Operation& o, bool failed) {
    o.op->done_ = true;
    o.op->failed_ = failed;
    o.op->progress_ = 1.0f;
    o.parsed.reset();
    o.op->completed.Invoke(*o.op);
}

void SceneManagerState::Process() {
    // A LoadScene made from Awake or from an event handler can come back here while the loop below
    // is running. Returning leaves the new operation in the queue, where the running loop reaches
    // it.
    if (processing_) return;
    processing_ = true;
    const std::int64_t frame = engine_.time().frameCount;
    bool blocked = false;  // operations complete in the order they were started
    // Index loop: Awake of a new scene may queue more operations.
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        // The queue holds pointers, so this reference stays good when a callback adds operations
        // and the vector moves its elements.
        Operation& o = *ops_[i];
        if (o.op->isDone()) continue;
        if (!o.unload && !o.read) {
            // Example for LoadSceneAsync: requested in frame 10, it is skipped in frame 10,
            // collected in frame 11 with progress 0.9, and activated in frame 12 at the earliest.
            // An immediate load passes both frame tests at once.
            if (!o.immediate && frame <= o.requestFrame) {
                blocked = true;
                continue;
            }
            // get() waits if the read is still running, so a file that takes longer than the time
            // since the request holds up the frame here. It can be called just once per future,
            // which the read flag ensures.
            o.parsed = o.reading.get();
            o.read = true;
            o.readFrame = frame;
            if (!o.parsed->ok) {
                Log::Error("Scene '{}' ({}) could not be loaded: {}", o.scene.name, o.scene.path,
                           o.parsed->error);
                Finish(o, true);
                continue;
            }
            o.op->progress_ = 0.9f;
        }
        // This test comes after the read step on purpose: while load A is held by
        // allowSceneActivation, load B behind it is still collected and reaches 0.9, but it cannot
        // activate before A.
        if (blocked) continue;
        if (o.unload) {
            Scene* s = FindById(o.targetScene);
            if (s != nullptr) Unload(*s);
            Finish(o, s == nullptr);
            continue;
        }
        if (o.op->allowActivation_ && (o.immediate || frame > o.readFrame)) {
            Finish(o, !Activate(o));
        } else {
            blocked = true;
        }
    }
    // Finished records go only after the loop, since erasing them inside it would shift the
    // indices and destroy a record still in use.
    std::erase_if(ops_, [](const auto& o) { return o->op->isDone(); });
    processing_ = false;
}

// Turns a parsed document into a live scene. The order is: old scenes out (Single), new scene
// listed, objects built, active scene set, objects made live, event raised.
bool SceneManagerState::Activate(Operation& o) {
    if (o.mode == LoadSceneMode::Single) {
        // Unload erases from scenes_, so the loop runs over a copy of the pointers.
        std::vector<Scene*> old;
        for (const auto& s : scenes_)
            old.push_back(s.get());
        for (Scene* s : old)
            Unload(*s);
        active_ = nullptr;
    }
    auto owned = std::make_unique<Scene>(o.scene.name, o.scene.path, o.scene.buildIndex);
    // The counter is raised before use, so ids start at 1 and the default targetScene of 0 matches
    // no scene.
    owned->id_ = ++nextSceneId_;
    Scene& scene = *owned;
    scenes_.push_back(std::move(owned));
    {
        SceneBuilder builder(engine_, o.scene.path);
        builder.BuildScene(o.parsed->document, scene);
    }
    // Only memory is freed there; nothing of it reaches the simulation.
    std::erase_if(disposals_, [](std::future<void>& d) {
        return d.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The future must be stored: one returned by std::async waits in its destructor, so dropping
    // it would free the document within the frame after all. Finished ones are removed above to
    // keep the list short.
    disposals_.push_back(
        std::async(std::launch::async, [parsed = std::move(o.parsed)]() mutable { parsed.reset(); }));
    if (o.mode == LoadSceneMode::Single || active_ == nullptr) active_ = &scene;
    // The active scene is set before any Awake runs, so in Single mode Awake already sees the new
    // scene as active. Awake might also remove this scene, so it is looked up again by id before
    // the event is raised.
    const std::uint64_t id = scene.id_;
    Lifecycle::MakeLive(scene.GetRootGameObjects());
    if (Scene* s = FindById(id)) loaded.Invoke(*s, o.mode);
    return true;
}

// Handlers of unloaded still get a valid Scene, without its objects, because the record is taken
// from the list only afterwards. The search comes after the event since a handler may have changed
// the list.
void SceneManagerState::Unload(Scene& scene) {
    Lifecycle::DestroySceneObjects(scene);
    scene.loaded_ = false;
    unloaded.Invoke(scene);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    // If the active scene goes, the oldest remaining one takes over: with A, B and C loaded and B
    // active, unloading B makes A active. The record itself is freed on return, after this
    // comparison.
    if (active_ == owned.get()) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

// Pending operations are dropped without raising completed, and unloaded is not raised here
// either. All objects are destroyed before the first scene record is freed.
void SceneManagerState::DestroyAll() {
    for (auto& o : ops_) {
        if (o->reading.valid()) o->reading.wait();
    }
    ops_.clear();
    // Index loop: an OnDestroy may still make objects (and with them a scene).
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        Lifecycle::DestroySceneObjects(*scenes_[i]);
    if (dontDestroy_) Lifecycle::DestroySceneObjects(*dontDestroy_);
    scenes_.clear();
    dontDestroy_.reset();
    active_ = nullptr;
}

Scene* SceneManagerState::ActiveScene() {
    return active_;
}

// Gives objects made without a loaded scene a place to live. The new scene joins scenes_, so it is
// counted, and a later Single load unloads it like the others.
Scene& SceneManagerState::ActiveOrUntitled() {
    if (active_ == nullptr) {
        auto s = std::make_unique<Scene>("Untitled", "", -1);
        s->id_ = ++nextSceneId_;
        active_ = s.get();
        scenes_.push_back(std::move(s));
    }
    return *active_;
}

bool SceneManagerState::SetActive(Scene& scene) {
    // Comparing the address as well as the id turns down scenes that are not in scenes_, among
    // them the DontDestroyOnLoad scene.
    if (FindById(scene.id_) != &scene) return false;
    active_ = &scene;
    return true;
}

// Made on first use and kept outside scenes_, which is why a Single load leaves it alone and
// sceneCount does not include it.
Scene& SceneManagerState::DontDestroyScene() {
    if (!dontDestroy_) {
        dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
        dontDestroy_->id_ = ++nextSceneId_;
    }
    return *dontDestroy_;
}

// ---- static facade ----

namespace {
SceneManagerState* State(std::string_view what) {
    Engine* e = Engine::Current();
    if (e == nullptr) {
        Log::Error("SceneManager::{}: no engine is running", what);
        return nullptr;
    }
    return &e->SceneState();
}
}  // namespace

int SceneManager::sceneCountInBuildSettings() {
    const Engine* e = Engine::Current();
    return e != nullptr ? static_cast<int>(e->Settings().buildScenes.size()) : 0;
}

int SceneManager::sceneCount() {
    SceneManagerState* s = State("sceneCount");
    return s != nullptr ? static_cast<int>(s->Scenes().size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
    SceneManagerState* s = State("GetSceneAt");
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->Scenes().size())) return nullptr;
    return s->Scenes()[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetActiveScene() {
    SceneManagerState* s = State("GetActiveScene");
    return s != nullptr ? s->ActiveScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    SceneManagerState* s = State("SetActiveScene");
    return s != nullptr && s->SetActive(scene);
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    SceneManagerState* s = State("GetSceneByName");
    if (s == nullptr) return nullptr;
    for (const auto& scene : s->Scenes()) {
        if (scene->name() == name) return scene.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    SceneManagerState* s = State("GetSceneByBuildIndex");
    // Scenes outside the build list carry index -1, so without this test a request for -1 would
    // return one of them.
    if (s == nullptr || buildIndex < 0) return nullptr;
    for (const auto& scene : s->Scenes()) {
        if (scene->buildIndex() == buildIndex) return scene.get();
    }
    return nullptr;
}

namespace {

bool ResolveByName(SceneManagerState& s, std::string_view name, SceneManagerState::Resolved& out) {
    if (s.Resolve(name, out)) return true;
    Log::Error("Scene '{}' is neither in the build list nor a level scene file", name);
    return false;
}

// Needs a running engine: e is used unchecked, and both callers test State first. With three build
// scenes, 0 to 2 are accepted. The name found then goes through the usual lookup by name.
bool NameOfIndex(int buildIndex, std::string& name) {
    const Engine* e = Engine::Current();
    const auto& build = e->Settings().buildScenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        Log::Error("Scene build index {} is out of range (the build list has {})", buildIndex, build.size());
        return false;
    }
    name = build[static_cast<std::size_t>(buildIndex)].name;
    return true;
}

}  // namespace

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManagerState* s = State("LoadScene");
    SceneManagerState::Resolved r;
    if (s == nullptr || !ResolveByName(*s, name, r)) return false;
    s->QueueLoad(r, mode, true);
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name;
    if (State("LoadScene") == nullptr || !NameOfIndex(buildIndex, name)) return false;
    return LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneManagerState* s = State("LoadSceneAsync");
    SceneManagerState::Resolved r;
    if (s == nullptr || !ResolveByName(*s, name, r)) return nullptr;
    return s->QueueLoad(r, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name;
    if (State("LoadSceneAsync") == nullptr || !NameOfIndex(buildIndex, name)) return nullptr;
    return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) {
        Log::Error("Scene '{}' cannot be unloaded: it is not loaded", name);
        return nullptr;
    }
    return UnloadSceneAsync(*scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    Scene* scene = GetSceneByBuildIndex(buildIndex);
    if (scene == nullptr) {
        Log::Error("Scene with build index {} cannot be unloaded: it is not loaded", buildIndex);
        return nullptr;
    }
    return UnloadSceneAsync(*scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    SceneManagerState* s = State("UnloadSceneAsync");
    return s != nullptr ? s->QueueUnload(scene) : nullptr;
}

void SceneManager::DontDestroyOnLoad(SceneObject& object) {
    SceneManagerState* s = State("DontDestroyOnLoad");
    if (s == nullptr) return;
    // Scenes own whole hierarchies by their root, so a call on a child moves its root and
    // everything below it. Template prototypes have no scene and are turned down.
    SceneObject& root = object.transform().Root().gameObject();
    if (root.scene() == nullptr) {
        Log::Error("DontDestroyOnLoad: '{}' is not in a scene", root.name());
        return;
    }
    Scene& keep = s->DontDestroyScene();
    if (root.scene() == &keep) return;
    Lifecycle::MoveRoot(root, keep);
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    // Without an engine the caller gets this placeholder, so the reference can still be used.
    // Handlers added to it are not carried over to an engine started later.
    static Event<Scene&, LoadSceneMode> none;
    Engine* e = Engine::Current();
    return e != nullptr ? e->SceneState().loaded : none;
}

Event<const Scene&>& SceneManager::sceneUnloaded() {
    static Event<const Scene&> none;
    Engine* e = Engine::Current();
    return e != nullptr ? e->SceneState().unloaded : none;
}

}  // namespace engine
