/*
 * Turns the state flags of scene objects and components into callbacks as they are activated,
 * enabled and destroyed. Deliver is the hub: it compares the state a component should be in with
 * flags recording what was already delivered, and calls what closes the gap, so a second call with
 * unchanged state does nothing. Activation, attachment and destruction set their flags first and
 * then go through Deliver. Callbacks run game code that may deactivate or destroy other objects,
 * which is why the loops work on snapshots, hold weak references and read the flags again after a
 * call.
 */
#include "engine/scene/lifecycle.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {

// Pre-order: for A with children B and C, and D under B, the result is A, B, D, C. Callers rely on
// a parent standing before its descendants, and on the reverse order for freeing.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children())
        CollectSubtree(child->gameObject(), out);
}

}  // namespace

// Both catch branches of Guard end here, so an exception in one callback costs a log line and the
// remaining deliveries go on.
void Lifecycle::LogException(const Component& component, std::string_view what, std::string_view message) {
    Log::Error("Exception in {}.{} on '{}': {}", component.TypeName(), what, component.gameObject().name(),
               message);
}

bool Lifecycle::IsDestroying(const Object& o) {
    return o.destroying_;
}

void Lifecycle::MoveRoot(SceneObject& root, Scene& to) {
    Scene* from = root.store_;
    // A child stays with its parent's scene, and a root already in the target keeps its place
    // among the roots.
    if (from == &to || root.transform().Parent() != nullptr) return;
    if (from != nullptr) {
        auto& roots = from->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    to.Adopt(root);
    to.roots_.push_back(&root);
}

// Sets the flag alone, without registering behaviours or running callbacks; MakeLive does all
// three.
void Lifecycle::SetLiveFlag(SceneObject& object, bool live) {
    object.live_ = live;
}

// For an enabled behaviour, the first activation runs OnComponentEnable, Awake and OnEnable, then
// queues Start. Clearing enabled_ later gives just OnDisable, while deactivating the object also
// stops its routines and runs OnComponentDisable.
void Lifecycle::Deliver(Component& c) {
    SceneObject& owner = *c.owner_;
    // Until MakeLive has set the flag, a hierarchy under construction gets no callbacks.
    if (!owner.live_) return;
    const bool objectActive = owner.activeInHierarchy_ && !c.destroying_ && !owner.destroying_;
    Behaviour* b = ComponentCast<Behaviour>(&c);

    if (objectActive && !c.componentEnabled_) {
        // Each delivered flag changes before its callback, so a callback that leads back into
        // Deliver does not get the same call twice.
        c.componentEnabled_ = true;
        Guard(c, "OnComponentEnable", [&] { c.OnComponentEnable(); });
    }
    if (b != nullptr) {
        // enabled_ plays no part here: a disabled behaviour on an active object still gets Awake,
        // once in its life.
        if (objectActive && !b->awoken_) {
            b->awoken_ = true;
            Guard(c, "Awake", [&] { b->Awake(); });
        }
        // Re-read the state: Awake may have changed it.
        const bool want =
            owner.activeInHierarchy_ && !c.destroying_ && !owner.destroying_ && b->enabled_ && b->awoken_;
        if (want && !b->enableDelivered_) {
            b->enableDelivered_ = true;
            Guard(c, "OnEnable", [&] { b->OnEnable(); });
            // OnEnable may have disabled the behaviour again, in which case Start waits for the
            // next enabling. Without an engine startQueued_ stays false, so a later OnEnable can
            // still queue it.
            if (!b->started_ && !b->startQueued_ && b->enableDelivered_) {
                if (Engine* e = Engine::Current()) {
                    b->startQueued_ = true;
                    e->startQueue_.emplace_back(b);
                }
            }
        } else if (!want && b->enableDelivered_) {
            b->enableDelivered_ = false;
            Guard(c, "OnDisable", [&] { b->OnDisable(); });
        }
        const bool activeNow = owner.activeInHierarchy_ && !c.destroying_ && !owner.destroying_;
        // Depends on the object, not on enabled_: routines survive disabling the behaviour but not
        // deactivating the object.
        if (!activeNow && b->routineCount_ > 0) {
            if (Engine* e = Engine::Current()) e->Routines().StopAll(b);
        }
    }
    // Read once more because OnDisable may have changed it. OnComponentDisable comes last,
    // mirroring OnComponentEnable, which came first.
    const bool activeNow = owner.activeInHierarchy_ && !c.destroying_ && !owner.destroying_;
    if (!activeNow && c.componentEnabled_) {
        c.componentEnabled_ = false;
        Guard(c, "OnComponentDisable", [&] { c.OnComponentDisable(); });
    }
}

void Lifecycle::RefreshActivation(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // All flags are settled before the first callback, so callbacks see a consistent hierarchy.
    // Weak references, because one callback may destroy an object that is still waiting its turn.
    std::vector<Ref<SceneObject>> changed;
    for (SceneObject* o : subtree) {
        const Transform* parent = o->transform().Parent();
        // Pre-order means the parent's flag is already the new one. With the root switched off,
        // its child sees false here and turns inactive even though its own activeSelf_ is true.
        const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
        const bool now = o->live_ && !o->destroying_ && o->activeSelf_ && parentActive;
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            changed.emplace_back(o);
        }
    }
    for (const auto& ref : changed) {
        SceneObject* o = ref.Get();
        if (o == nullptr) continue;
        // Index loop over a list that callbacks may grow; each delivery re-reads the current state.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Ref<Component> c(o->components_[i].get());
            Deliver(*c.Get());
            if (!ref) break;
        }
    }
}

void Lifecycle::Attached(Component& c) {
    SceneObject& owner = *c.owner_;
    if (!owner.live_) return;
    if (auto* b = ComponentCast<Behaviour>(&c)) {
        if (Engine* e = Engine::Current(); e != nullptr && !b->registered_) {
            // Registration comes before Deliver, so the engine knows the behaviour by the time
            // Awake runs. It also happens on an inactive object.
            b->registered_ = true;
            e->RegisterBehaviour(*b);
        }
    }
    Deliver(c);
}

void Lifecycle::MakeLive(SceneObject& root) {
    MakeLive(std::vector<SceneObject*>{&root});
}

void Lifecycle::MakeLive(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots)
        CollectSubtree(*r, all);
    Engine* e = Engine::Current();
    // Pre-order: a parent's state is known before its children's.
    for (SceneObject* o : all) {
        o->live_ = true;
        const Transform* parent = o->transform().Parent();
        const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
        o->activeInHierarchy_ = !o->destroying_ && o->activeSelf_ && parentActive;
        // Without an engine the flags are still set for the whole hierarchy; just the registration
        // is skipped.
        if (e == nullptr) continue;
        for (const auto& c : o->components_) {
            if (auto* b = ComponentCast<Behaviour>(c.get()); b != nullptr && !b->registered_) {
                b->registered_ = true;
                e->RegisterBehaviour(*b);
            }
        }
    }
    std::vector<Ref<SceneObject>> refs(all.begin(), all.end());
    for (const auto& ref : refs) {
        SceneObject* o = ref.Get();
        // Objects that start inactive are passed over; their Awake comes when RefreshActivation
        // sees them turn active.
        if (o == nullptr || !o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Deliver(*o->components_[i]);
            if (!ref) break;
        }
    }
}

void Lifecycle::Unregister(Behaviour& b) {
    if (!b.registered_) return;
    // Cleared first, so further calls for the same behaviour return at the top.
    b.registered_ = false;
    Engine* e = Engine::Current();
    if (e == nullptr) return;
    e->UnregisterBehaviour(b);
    if (b.routineCount_ > 0) e->Routines().StopAll(&b);
}

void Lifecycle::RequestDestroy(Object& target, float delay) {
    if (target.destroying_) return;
    if (dynamic_cast<Transform*>(&target) != nullptr) {
        Log::Error("A Transform cannot be destroyed; destroy its object instead ('{}')",
                   static_cast<Transform&>(target).gameObject().name());
        return;
    }
    // With no engine there is no frame end to wait for, so the target goes at once.
    Engine* e = Engine::Current();
    if (e == nullptr) {
        DestroyImmediate(target);
        return;
    }
    target.destroyRequested_ = true;
    // Slot and generation travel with the pointer, since the address alone cannot tell whether the
    // target still lives when its time comes. At time 10, a delay of 2.5 falls due at 12.5; a
    // negative delay counts as 0.
    e->destroyQueue_.push_back({&target, target.Slot(), target.Generation(),
                                e->time_.time + static_cast<double>(std::max(delay, 0.0f))});
}

void Lifecycle::DestroyImmediate(Object& target) {
    if (target.destroying_) return;
    if (auto* o = dynamic_cast<SceneObject*>(&target)) {
        DestroyObject(*o);
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (dynamic_cast<Transform*>(c) != nullptr) {
            Log::Error("A Transform cannot be destroyed; destroy its object instead ('{}')",
                       c->gameObject().name());
            return;
        }
        DestroyComponent(*c);
    }
}

void Lifecycle::DestroyComponent(Component& c) {
    if (c.owner_->destroying_) return;  // goes with its object
    // Set before Deliver, which then finds the component unwanted and sends OnDisable, stops its
    // routines and sends OnComponentDisable.
    c.destroying_ = true;
    Ref<Component> ref(&c);
    Behaviour* b = ComponentCast<Behaviour>(&c);
    Deliver(c);
    if (b != nullptr && b->awoken_) Guard(c, "OnDestroy", [&] { b->OnDestroy(); });
    // OnDestroy is game code and may have brought about the end of this component; nothing of it
    // may be touched then.
    if (!ref) return;
    Guard(c, "OnComponentDestroy", [&] { c.OnComponentDestroy(); });
    if (b != nullptr) Unregister(*b);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Lifecycle::DestroyObject(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // An OnDisable/OnDestroy below that destroys an ancestor at once: the ancestor waits for the end of the
    // frame, so that the destruction under way finishes first.
    for (SceneObject* o : subtree) {
        if (o->destroying_) {
            RequestDestroy(root, 0.0f);
            return;
        }
    }
    // The whole subtree is marked before any callback, so a callback that destroys one of these
    // objects again finds it already under way and returns.
    for (SceneObject* o : subtree)
        o->destroying_ = true;

    // OnDisable everywhere first, then OnDestroy, parents before children.
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            Deliver(c);
        }
        // Cleared after the object's own components were told, so activeInHierarchy_ still reads
        // true inside their OnDisable.
        o->activeInHierarchy_ = false;
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A behaviour that never became active had no Awake and so gets no OnDestroy, though
            // OnComponentDestroy below still reaches it.
            if (auto* b = ComponentCast<Behaviour>(&c); b != nullptr && b->awoken_) {
                Guard(c, "OnDestroy", [&] { b->OnDestroy(); });
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            Guard(c, "OnComponentDestroy", [&] { c.OnComponentDestroy(); });
            if (auto* b = ComponentCast<Behaviour>(&c)) Unregister(*b);
        }
    }

    // Unlink the subtree from its parent (or the scene's roots), then free it children first.
    Transform& t = root.transform();
    if (Transform* parent = t.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
    } else if (Scene* store = root.store_) {
        auto& roots = store->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    // Reversing A, B, D, C frees C, D, B, A. By the time a parent's turn comes its children are
    // gone, so its child list is emptied before it is released.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        o->transform_->children_.clear();
        if (Scene* store = o->store_) {
            std::unique_ptr<SceneObject> owned = store->Release(*o);
            owned.reset();
        }
    }
}

void Lifecycle::DestroySceneObjects(Scene& scene) {
    // Callbacks may add or remove roots, so each pass takes the current front instead of iterating
    // over the list.
    while (!scene.roots_.empty()) {
        SceneObject* root = scene.roots_.front();
        DestroyObject(*root);
        // A root whose destruction was already under way elsewhere is unlinked here.
        if (!scene.roots_.empty() && scene.roots_.front() == root) scene.roots_.erase(scene.roots_.begin());
    }
    // Whatever is left (its destruction was deferred by a callback) goes without callbacks, but must not stay
    // in the update list.
    for (const auto& o : scene.objects_) {
        for (const auto& c : o->components_) {
            // Besides leaving the update list, this stops routines still running on the behaviour.
            if (auto* b = ComponentCast<Behaviour>(c.get())) Unregister(*b);
        }
    }
    scene.objects_.clear();
}

}  // namespace engine
