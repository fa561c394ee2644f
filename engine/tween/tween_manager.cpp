/*
 * Holds the running tweens and steps them once per Update. New states go straight into active_, or
 * wait in pending_ while an update is under way, and join after the sweep. Killing, completing and
 * pausing only change flags on a state; finished entries leave the list in the next sweep. Current
 * decides which manager the Tween factories use.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object_base.h"

namespace engine {
namespace {

// Not owned; the destructor clears it when the manager it names goes away.
TweenManager* g_override = nullptr;

}  // namespace

// A state can outlive the manager through another shared pointer, so its back pointer is cleared;
// Adopt tests it before calling Detach.
TweenManager::~TweenManager() {
    for (auto& s : active_)
        s->manager = nullptr;
    for (auto& s : pending_)
        s->manager = nullptr;
    if (g_override == this) g_override = nullptr;
}

void TweenManager::SetCurrentOverride(TweenManager* manager) {
    g_override = manager;
}

TweenManager& TweenManager::Current() {
    if (g_override != nullptr) return *g_override;
    if (Engine* engine = Engine::Current()) return engine->GetOrAddSubsystem<TweenManager>();
    // Tweens made with no engine running go to a manager that never updates.
    static TweenManager idle;
    return idle;
}

// The update loop rereads active_.size(), so a tween pushed there by a callback would run in the
// same pass. Ids start at 1, leaving 0 for empty handles.
std::shared_ptr<detail::TweenState> TweenManager::Create(float duration) {
    auto s = std::make_shared<detail::TweenState>();
    s->id = nextId_++;
    s->manager = this;
    s->duration = std::max(0.0f, duration);
    (updating_ ? pending_ : active_).push_back(s);
    return s;
}

Sequence TweenManager::CreateSequence() {
    auto s = Create(0.0f);
    s->isSequence = true;
    return Sequence(s);
}

void TweenManager::Update(float dt, float unscaledDt) {
    updating_ = true;
    // Index loop: callbacks may make tweens (they wait in pending_) or detach ones into sequences.
    for (size_t i = 0; i < active_.size(); ++i) {
        // The copied pointer keeps the state alive while its callbacks run.
        const std::shared_ptr<detail::TweenState> s = active_[i];
        if (s->killed || s->completed || s->paused || s->inSequence) continue;
        // Takes an absolute time, not a step: elapsed 0.5 with a step of 0.1 passes 0.6.
        detail::EvaluateAt(*s, s->elapsed + (s->unscaled ? unscaledDt : dt));
    }
    updating_ = false;
    std::erase_if(active_, [](const auto& s) {
        const bool done = s->killed || s->completed || s->inSequence;
        if (done && !s->inSequence) s->manager = nullptr;
        return done;
    });
    // Merged after the sweep and unfiltered; one killed while waiting is skipped and removed by
    // the next Update.
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

std::shared_ptr<detail::TweenState> TweenManager::Find(uint64_t id) const {
    for (const auto* list : {&active_, &pending_}) {
        for (const auto& s : *list) {
            if (s->id == id && !s->killed && !s->completed && !s->inSequence) return s;
        }
    }
    return nullptr;
}

template <class Fn>
void TweenManager::ForEachLive(Fn&& fn) const {
    // Copies: completing a tween may run callbacks that make or kill tweens.
    std::vector<std::shared_ptr<detail::TweenState>> all(active_);
    all.insert(all.end(), pending_.begin(), pending_.end());
    for (const auto& s : all) {
        // Tested at each visit, so a tween killed by an earlier callback in this walk is skipped.
        // Tweens made during the walk are not in the copy.
        if (!s->killed && !s->completed && !s->inSequence && !s->TargetGone()) fn(*s);
    }
}

// Returns false for an id that has finished or now belongs to a sequence.
bool TweenManager::Kill(uint64_t id, bool complete) {
    auto s = Find(id);
    if (!s) return false;
    if (complete) detail::CompleteNow(*s);
    s->killed = true;
    return true;
}

int TweenManager::KillTarget(const Object& target, bool complete) {
    int count = 0;
    ForEachLive([&](detail::TweenState& s) {
        if (s.target != &target) return;
        if (complete) detail::CompleteNow(s);
        s.killed = true;
        ++count;
    });
    return count;
}

// Tweens created by completion callbacks survive this call.
void TweenManager::KillAll(bool complete) {
    ForEachLive([&](detail::TweenState& s) {
        if (complete) detail::CompleteNow(s);
        s.killed = true;
    });
}

bool TweenManager::IsTweening(uint64_t id) const {
    return Find(id) != nullptr;
}

bool TweenManager::IsTweening(const Object& target) const {
    bool found = false;
    ForEachLive([&](detail::TweenState& s) { found = found || s.target == &target; });
    return found;
}

// Sets a flag per tween, not a manager-wide mode: tweens made later still run, and ResumeAll also
// resumes those paused individually.
void TweenManager::PauseAll() {
    ForEachLive([](detail::TweenState& s) { s.paused = true; });
}

void TweenManager::ResumeAll() {
    ForEachLive([](detail::TweenState& s) { s.paused = false; });
}

int TweenManager::Count() const {
    int n = 0;
    ForEachLive([&](detail::TweenState&) { ++n; });
    return n;
}

// The caller must pass its own pointer, not a reference to a list element, because state is used
// after the erasures. Erasing from active_ mid-loop would shift the indexes and skip a tween.
void TweenManager::Detach(const std::shared_ptr<detail::TweenState>& state) {
    // While updating, the loop skips sequence members and the sweep removes them.
    if (!updating_) std::erase(active_, state);
    std::erase(pending_, state);
    state->manager = nullptr;
}

}  // namespace engine
