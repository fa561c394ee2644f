#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/engine_subsystem.h"
#include "engine/tween/tween.h"

namespace engine {

// Owns and runs every tween. The engine's instance runs in the Animate phase; tests may drive one by
// hand with Update. Add it at start-up: it is added on first use only outside the subsystem phases.
class TweenManager : public EngineSubsystem {
public:
    TweenManager() = default;
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager made current by SetCurrentOverride, else the running engine's (added when missing and
    // safe to add). Without either, an idle manager whose tweens never run (with an error line).
    static TweenManager& Current();
    // Makes this the manager used by the Tween factories until cleared (nullptr).
    static void SetCurrentOverride(TweenManager* manager);

    void Animate(float deltaTime, float unscaledDeltaTime) override { Update(deltaTime, unscaledDeltaTime); }

    // Advances scaled tweens by dt and real-time tweens by unscaledDt, seconds.
    void Update(float dt, float unscaledDt);

    // A tween of the given duration; the factories fill in its begin and apply functions.
    std::shared_ptr<detail::TweenState> Create(float duration);
    Sequence CreateSequence();

    bool Kill(uint64_t id, bool complete = false);
    // Kills every top-level tween bound to target (see Tween::SetTarget); returns how many.
    int KillTarget(const Object& target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(uint64_t id) const;
    bool IsTweening(const Object& target) const;
    void PauseAll();
    void ResumeAll();
    // Top-level tweens still running or waiting to start.
    int Count() const;

    // Removes a tween from the top-level list (it now belongs to a sequence).
    void Detach(const std::shared_ptr<detail::TweenState>& state);

private:
    std::shared_ptr<detail::TweenState> Find(uint64_t id) const;
    template <class Fn>
    void ForEachLive(Fn&& fn) const;

    std::vector<std::shared_ptr<detail::TweenState>> active_;
    std::vector<std::shared_ptr<detail::TweenState>> pending_;  // made during this update
    bool updating_ = false;
    uint64_t nextId_ = 1;
};

}  // namespace engine
