#include "engine/scene/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/app/application.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_manager_state.h"
#include "engine/scene/template.h"

namespace engine {

namespace {
// The pass bytes are kept a whole number of eights, zero past the last behaviour, for the passes' reads.
std::size_t PassBytesFor(std::size_t behaviours) {
    return (behaviours + 7) / 8 * 8;
}

Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}
}  // namespace

Engine* Engine::Current() {
    return CurrentEngine();
}

Engine::Engine(EngineConfig config)
    : settings_(std::move(config.settings)), contentDir_(std::move(config.contentDir)) {
    if (contentDir_.empty()) contentDir_ = TB_CONTENT_DIR;
    previous_ = CurrentEngine();
    CurrentEngine() = this;
    time_.fixedDeltaTime = settings_.fixedTimestep > 0.0f ? settings_.fixedTimestep : 0.02f;
    time_.maximumDeltaTime = settings_.maximumDeltaTime > 0.0f ? settings_.maximumDeltaTime : 1.0f / 3.0f;
    routines_ = std::make_unique<RoutineScheduler>(*this);
    scenes_ = std::make_unique<SceneManagerState>(*this);
    templates_ = std::make_unique<TemplateCache>();
    assets_ = std::make_unique<AssetCache>();
    pauseNotice_ = Application::OnPause().SubscribeScoped([this](bool paused) {
        if (CurrentEngine() == this) SendApplicationPause(paused);
    });
    quitNotice_ = Application::OnQuit().SubscribeScoped([this] {
        if (CurrentEngine() == this) SendApplicationQuit();
    });
}

template <class Fn>
void Engine::ForEachSubsystem(Fn&& fn) {
    // Index walk: a subsystem added on first use during a phase must not invalidate the walk; it joins it.
    for (std::size_t i = 0; i < subsystems_.size(); ++i)
        fn(*subsystems_[i].subsystem);
}

Engine::~Engine() {
    pauseNotice_.Reset();
    quitNotice_.Reset();
    // Objects first (their OnDestroy may still reach subsystems), then what they used.
    routines_->StopEverything();
    scenes_->DestroyAll();
    routines_->StopEverything();
    templates_->Clear();
    assets_->Clear();
    while (!subsystems_.empty())
        subsystems_.pop_back();
    scenes_.reset();
    routines_.reset();
    CurrentEngine() = previous_;
}

std::string Engine::ContentPath(std::string_view relative) const {
    std::string path = contentDir_;
    if (!path.empty() && path.back() != '/') path += '/';
    path += relative;
    return path;
}

template <class Fn>
void Engine::ForEachUpdatable(std::uint8_t pass, Fn&& fn) {
    // Behaviours added during the pass are not started yet and wait for the next pass.
    const std::size_t count = behaviours_.size();
    // Most behaviours are in no pass (a level's pieces, a menu's widgets): their bytes are read eight at a
    // time, and only those in the pass are visited. A pass is one bit, so each byte holds at most one.
    static_assert(std::endian::native == std::endian::little,
                  "the pass bytes are read as little-endian words");
    const std::uint64_t inPass = pass * 0x0101010101010101ull;
    for (std::size_t first = 0; first < count; first += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, behaviourPasses_.data() + first, sizeof eight);
        // Past the count are behaviours made during this pass.
        if (count - first < 8) eight &= (std::uint64_t{1} << (8 * (count - first))) - 1;
        for (std::uint64_t hits = eight & inPass; hits != 0; hits &= hits - 1) {
            Behaviour* b = behaviours_[first + static_cast<std::size_t>(std::countr_zero(hits)) / 8];
            if (b != nullptr && b->started_ && b->enableDelivered_) fn(*b);
        }
    }
}

void Engine::SendApplicationPause(bool paused) {
    // Index walk over a copy of the count: a handler may add behaviours, which wait for the next notice.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b != nullptr && b->enableDelivered_)
            Lifecycle::Guard(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    }
}

void Engine::SendApplicationQuit() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b != nullptr && b->enableDelivered_)
            Lifecycle::Guard(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    }
}

void Engine::RunStartPass() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i].Get();
        if (b == nullptr) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->enableDelivered_) continue;
        b->started_ = true;
        Lifecycle::Guard(*b, "Start", [b] { b->Start(); });
    }
    startQueue_.clear();
}

void Engine::RunFixedSteps() {
    const double step = time_.fixedDeltaTime;
    if (!(step > 0.0)) return;
    // A long frame runs at most maximumDeltaTime of fixed steps; the rest of the backlog is dropped.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / step - 1e-6)) + 1);
    int steps = 0;
    while (time_.fixedTime + step <= time_.time + 1e-9) {
        if (steps++ == maxSteps) {
            time_.fixedTime = time_.time;
            break;
        }
        time_.fixedTime += step;
        ++time_.fixedStepCount;
        time_.inFixedTimeStep = true;
        phase_ = FramePhase::Start;
        RunStartPass();
        phase_ = FramePhase::FixedUpdate;
        ForEachUpdatable(Behaviour::kFixedUpdatePass,
                         [](Behaviour& b) { Lifecycle::Guard(b, "FixedUpdate", [&b] { b.FixedUpdate(); }); });
        phase_ = FramePhase::FixedRoutines;
        routines_->ResumeFixedStep();
        phase_ = FramePhase::Physics;
        ForEachSubsystem([&](EngineSubsystem& s) { s.PhysicsStep(time_.fixedDeltaTime); });
        time_.inFixedTimeStep = false;
    }
}

void Engine::ProcessDestroys() {
    std::vector<PendingDestroy> later;
    // Index loop: OnDestroy may ask for more destroys, which are handled in this pass when due.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        const PendingDestroy d = destroyQueue_[i];
        if (!Object::IsAlive(d.slot, d.generation)) continue;
        if (d.dueTime > time_.time) {
            later.push_back(d);
            continue;
        }
        Lifecycle::DestroyImmediate(*d.target);
    }
    destroyQueue_ = std::move(later);
}

void Engine::RegisterBehaviour(Behaviour& b) {
    b.updateIndex_ = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(&b);
    if (behaviourPasses_.size() < behaviours_.size())
        behaviourPasses_.resize(PassBytesFor(behaviours_.size()));
    behaviourPasses_[b.updateIndex_] = b.framePasses_;
}

void Engine::UnregisterBehaviour(Behaviour& b) {
    if (b.updateIndex_ >= behaviours_.size() || behaviours_[b.updateIndex_] != &b) return;
    behaviours_[b.updateIndex_] = nullptr;
    behaviourPasses_[b.updateIndex_] = 0;
    ++behaviourHoles_;
}

void Engine::CompactBehaviours() {
    if (behaviourHoles_ == 0) return;
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
        if (b == nullptr) continue;
        b->updateIndex_ = static_cast<std::uint32_t>(out);
        behaviourPasses_[out] = b->framePasses_;
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    behaviourPasses_.resize(PassBytesFor(out));
    std::fill(behaviourPasses_.begin() + static_cast<std::ptrdiff_t>(out), behaviourPasses_.end(), 0);
    behaviourHoles_ = 0;
}

void Engine::Frame(float dt) {
    const float raw = dt > 0.0f ? dt : 0.0f;
    const float capped = std::min(raw, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = capped;
    time_.deltaTime = capped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += capped;
    time_.realtime += raw;

    phase_ = FramePhase::Input;
    ForEachSubsystem([&](EngineSubsystem& s) { s.PollInput(); });

    phase_ = FramePhase::Start;
    RunStartPass();

    RunFixedSteps();

    phase_ = FramePhase::Start;
    RunStartPass();
    phase_ = FramePhase::Update;
    ForEachUpdatable(Behaviour::kUpdatePass,
                     [](Behaviour& b) { Lifecycle::Guard(b, "Update", [&b] { b.Update(); }); });

    phase_ = FramePhase::Routines;
    routines_->ResumeFramePass();

    phase_ = FramePhase::Animate;
    ForEachSubsystem([&](EngineSubsystem& s) { s.Animate(time_.deltaTime, time_.unscaledDeltaTime); });

    phase_ = FramePhase::LateUpdate;
    ForEachUpdatable(Behaviour::kLateUpdatePass,
                     [](Behaviour& b) { Lifecycle::Guard(b, "LateUpdate", [&b] { b.LateUpdate(); }); });

    phase_ = FramePhase::Cameras;
    ForEachSubsystem([&](EngineSubsystem& s) { s.UpdateCameras(time_.deltaTime); });
    phase_ = FramePhase::UI;
    ForEachSubsystem([&](EngineSubsystem& s) { s.UpdateUI(time_.deltaTime); });
    phase_ = FramePhase::Render;
    ForEachSubsystem([&](EngineSubsystem& s) { s.Render(); });

    phase_ = FramePhase::EndOfFrame;
    routines_->ResumeEndOfFrame();
    ForEachSubsystem([&](EngineSubsystem& s) { s.EndFrame(); });

    phase_ = FramePhase::Destroy;
    ProcessDestroys();
    CompactBehaviours();

    phase_ = FramePhase::SceneLoading;
    scenes_->Process();

    phase_ = FramePhase::Idle;
}

}  // namespace engine
