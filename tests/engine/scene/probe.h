#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/reflection.h"

// Records its callbacks as "<object>.<callback>" in one shared journal, in call order.
class Probe : public engine::Behaviour {
public:
    static std::vector<std::string>& Journal();
    // Lines of the journal that start with prefix ("" for all), for checking one object's order.
    static std::vector<std::string> For(const std::string& object);

    // Hooks for tests that need a callback to do something.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy, onEnable,
        onDisable;

    int counter = 0;
    float speed = 0.0f;
    std::string label;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> partner;

    void Bump() { ++counter; }
    void Add(int n) { counter += n; }
    void SetSpeed(float s) { speed = s; }
    void SetLabel(std::string s) { label = std::move(s); }
    void Toggle(bool on) { counter = on ? 1 : -1; }

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        Note(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)", {});
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit", {}); }

private:
    void Note(const char* what, const std::function<void(Probe&)>& hook);
};

// Records the engine hooks it sees in the same journal as "engine.<hook>".
class ProbeSubsystem : public engine::EngineSubsystem {
public:
    void PollInput() override { Probe::Journal().push_back("engine.PollInput"); }
    void PhysicsStep(float) override { Probe::Journal().push_back("engine.PhysicsStep"); }
    void Animate(float, float) override { Probe::Journal().push_back("engine.Animate"); }
    void UpdateCameras(float) override { Probe::Journal().push_back("engine.UpdateCameras"); }
    void UpdateUI(float) override { Probe::Journal().push_back("engine.UpdateUI"); }
    void Render() override { Probe::Journal().push_back("engine.Render"); }
    void EndFrame() override { Probe::Journal().push_back("engine.EndFrame"); }
};

// Folder of the test scenes and templates.
std::string TestContentDir();
