// Binding clip curves to the objects below the animator, and blending and writing the pose.

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

struct TransformProperty {
    const char* prefix;
    int kind;  // matches the order of Animator::BindKind: 0 position, 1 euler, 2 scale
};

// The rotation names map to Euler as well, so their curves are taken as angles about x, y and z. A
// "w" curve has no axis here and ends up reported as an unknown property.
constexpr TransformProperty kTransformProperties[] = {
    {"localPosition.", 0},   {"m_LocalPosition.", 0},    {"localEulerAngles.", 1}, {"localRotation.", 1},
    {"m_LocalRotation.", 1}, {"m_LocalEulerAngles.", 1}, {"localScale.", 2},       {"m_LocalScale.", 2},
};

int AxisOf(std::string_view s) {
    if (s == "x") return 0;
    if (s == "y") return 1;
    if (s == "z") return 2;
    return -1;
}

// Maps a running playback time to a time inside the clip. Without looping, times past the end hold
// the last frame.
float ClipTime(const AnimationClip& clip, float t, bool loops) {
    const float length = clip.length;
    if (!(length > 0.0f)) return 0.0f;
    if (!loops) return std::clamp(t, 0.0f, length);
    if (clip.wrapMode == ClipWrapMode::PingPong) {
        // One ping-pong cycle is two lengths, folded around the middle. With length 2, t = 3 gives
        // 2 - |3 - 2| = 1, on the way back, and t = 5 wraps to 1, on the way forward.
        float r = std::fmod(t, 2.0f * length);
        if (r < 0.0f) r += 2.0f * length;
        return length - std::fabs(r - length);
    }
    float r = std::fmod(t, length);
    // fmod keeps the sign of t, so negative times need a shift: t = -0.5 with length 2 becomes
    // 1.5.
    if (r < 0.0f) r += length;
    return r;
}

}  // namespace

// Calls BindingsOf for its side effect. Resolving every state's clip up front reads the rest
// values before these clips have been written to the objects.
void Animator::Bind() {
    if (!runtime_) return;
    for (size_t l = 0; l < runtime_->layers.size(); ++l) {
        for (const AnimatorState& s : runtime_->layers[l].states) {
            if (auto clip = ClipOf(s)) BindingsOf(*clip);
        }
    }
}

// The result runs parallel to clip.curves: entry i is the index in bindings_ for curve i, or -1 if
// it has no target. It is worked out once per clip and then served from the table.
const std::vector<int>& Animator::BindingsOf(const AnimationClip& clip) {
    const auto found = clipBindings_.find(&clip);
    if (found != clipBindings_.end()) return found->second;
    // Keep the clip alive while its address keys the table.
    if (runtime_) {
        // Only a reference comes in, so the owning pointer has to be found again among the states'
        // clips and their overrides.
        for (const auto& layer : runtime_->layers) {
            for (const auto& s : layer.states) {
                for (auto c : {s.clip, override_ ? override_->GetClip(s.slot) : nullptr}) {
                    if (c.get() == &clip) boundClips_.push_back(c);
                }
            }
        }
    }
    std::vector<int> indices;
    indices.reserve(clip.curves.size());
    const std::string& source = clip.sourcePath.empty() ? clip.name : clip.sourcePath;
    for (const CurveBinding& c : clip.curves)
        indices.push_back(BindingFor(c, source));
    return clipBindings_.emplace(&clip, std::move(indices)).first->second;
}

// Finds or creates the slot in bindings_ for one curve. The key holds no clip, so two clips that
// animate the same property share a slot, and that is what lets SamplePose blend them.
int Animator::BindingFor(const CurveBinding& curve, const std::string& source) {
    const auto key = std::make_tuple(curve.path, curve.component, curve.property);
    if (const auto it = bindingIndex_.find(key); it != bindingIndex_.end()) return it->second;
    // Recording the failure first means each early return below leaves -1 in the table. The failed
    // search is not repeated for later clips; a successful path overwrites it.
    bindingIndex_[key] = -1;

    const std::string& path = avatar.asset ? avatar.asset->Resolve(curve.path) : curve.path;
    // An empty path means the animator's own object.
    Transform* target = path.empty() ? &transform() : transform().Find(path);
    if (target == nullptr) {
        LogOnce("b:" + source + ":" + curve.path, "Animation clip " + source + ": no object at path '" +
                                                      curve.path + "' below '" + gameObject().name() + "'");
        return -1;
    }

    if (curve.component.empty()) {
        if (curve.property == "m_IsActive" || curve.property == "active") {
            Binding b;
            b.kind = BindKind::Active;
            b.object.Reset(&target->gameObject());
            b.hasRest = true;
            // The active flag is handled as a number, 1 or 0, so it can be sampled and blended
            // like any other curve.
            b.rest = target->gameObject().activeSelf() ? 1.0f : 0.0f;
            bindings_.push_back(std::move(b));
            return bindingIndex_[key] = static_cast<int>(bindings_.size()) - 1;
        }
        for (const TransformProperty& tp : kTransformProperties) {
            const std::string_view prefix = tp.prefix;
            if (!std::string_view(curve.property).starts_with(prefix)) continue;
            const int axis = AxisOf(std::string_view(curve.property).substr(prefix.size()));
            // Leaving the loop here leads to the unknown-property message, as no other prefix in
            // the table could match.
            if (axis < 0) break;
            // All three axes are bound together, x, y, z in a row, so the pose is written as one vector.
            const Vector3 rest = tp.kind == 0   ? target->LocalPosition()
                                 : tp.kind == 1 ? target->LocalEulerAngles()
                                                : target->LocalScale();
            // If bindings_ holds 6 entries and the curve is "localPosition.y", slots 6, 7 and 8
            // become x, y and z and the call returns 7. A later curve for z finds 8 in the index.
            // Axes without a curve keep their rest value, so writing the vector leaves them as
            // they were.
            const int first = static_cast<int>(bindings_.size());
            for (int a = 0; a < 3; ++a) {
                Binding b;
                b.kind = tp.kind == 0 ? BindKind::Position : tp.kind == 1 ? BindKind::Euler : BindKind::Scale;
                b.axis = a;
                b.transform.Reset(target);
                b.hasRest = true;
                b.rest = rest[a];
                bindings_.push_back(std::move(b));
                const std::string axisName(1, static_cast<char>('x' + a));
                bindingIndex_[std::make_tuple(curve.path, curve.component, std::string(prefix) + axisName)] =
                    first + a;
            }
            return bindingIndex_[key] = first + axis;
        }
        LogOnce("b:" + source + ":" + curve.property,
                "Animation clip " + source + ": unknown property '" + curve.property + "'");
        return -1;
    }

    Component* component = detail::FindComponentByTypeName(target->gameObject(), curve.component);
    if (component == nullptr) {
        LogOnce("b:" + source + ":" + curve.path + ":" + curve.component,
                "Animation clip " + source + ": no " + curve.component + " on '" +
                    target->gameObject().name() + "'");
        return -1;
    }
    auto access = AnimationProperties::Find(curve.component, curve.property);
    if (!access || !access->set) {
        LogOnce("b:" + source + ":" + curve.component + "." + curve.property,
                "Animation clip " + source + ": " + curve.component + " has no animatable property '" +
                    curve.property + "'");
        return -1;
    }
    Binding b;
    b.kind = BindKind::Property;
    b.component.Reset(component);
    b.access = std::move(*access);
    // A getter is optional. Without one there is no rest value, and the property is left alone
    // until a clip drives it.
    if (b.access.get) {
        b.hasRest = true;
        b.rest = b.access.get(*component);
    }
    bindings_.push_back(std::move(b));
    return bindingIndex_[key] = static_cast<int>(bindings_.size()) - 1;
}

// Computes the value of each binding without touching the scene; WritePose applies them
// afterwards. Each layer first mixes its current and next state into sum and mask, then is laid
// over the result of the layers below, so layers must be visited in order.
void Animator::SamplePose() {
    const size_t n = bindings_.size();
    for (Binding& b : bindings_)
        b.driven = false;
    std::vector<float>& sum = sampleSum_;
    std::vector<float>& mask = sampleMask_;
    sum.resize(n);
    mask.resize(n);
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        const LayerRuntime& r = layers_[static_cast<size_t>(l)];
        const float layerWeight = l == 0 ? 1.0f : r.weight;
        if (!(layerWeight > 0.0f) || r.current.state < 0) continue;
        std::fill(sum.begin(), sum.end(), 0.0f);
        std::fill(mask.begin(), mask.end(), 0.0f);
        // With 0.1 s elapsed of 0.4 s, w is 0.25: the current state counts 0.75 and the next 0.25.
        const float w = r.inTransition ? std::clamp(r.elapsed / r.duration, 0.0f, 1.0f) : 0.0f;
        const std::pair<const Playback*, float> parts[] = {{&r.current, 1.0f - w},
                                                           {r.inTransition ? &r.next : nullptr, w}};
        for (const auto& [p, weight] : parts) {
            if (p == nullptr || !(weight > 0.0f)) continue;
            const AnimatorState* s = StateAt(l, p->state);
            const auto clip = s ? ClipOf(*s) : nullptr;
            if (!clip) continue;
            // Stays valid while the loop runs: the table is a map and nothing below binds.
            const std::vector<int>& indices = BindingsOf(*clip);
            const float t = ClipTime(*clip, p->time, StateLoops(l, p->state));
            for (size_t i = 0; i < indices.size() && i < clip->curves.size(); ++i) {
                const int bi = indices[i];
                if (bi < 0) continue;
                // BindingsOf may have met a clip for the first time and added bindings, so the
                // arrays sized at the top can be too short.
                if (static_cast<size_t>(bi) >= sum.size()) {
                    sum.resize(bindings_.size(), 0.0f);
                    mask.resize(bindings_.size(), 0.0f);
                }
                sum[static_cast<size_t>(bi)] += weight * clip->curves[i].curve.Evaluate(t);
                // The mask gathers the weight of the clips that really have a curve for this
                // property, so it stays below 1 when one side of a transition lacks it.
                mask[static_cast<size_t>(bi)] += weight;
            }
        }
        for (size_t bi = 0; bi < sum.size() && bi < bindings_.size(); ++bi) {
            if (!(mask[bi] > 0.0f)) continue;
            Binding& b = bindings_[bi];
            // Where only one side of a blend drives a property, the other side holds its rest value.
            const float value =
                b.hasRest ? sum[bi] + (1.0f - std::min(mask[bi], 1.0f)) * b.rest : sum[bi] / mask[bi];
            // The base is the result of lower layers, else rest, else the value itself, in which
            // case the layer weight has no effect. With 5 below, 9 here and weight 0.5, the result
            // is 7.
            const float below = b.driven ? b.value : (b.hasRest ? b.rest : value);
            b.value = below + (value - below) * layerWeight;
            b.driven = true;
        }
    }
    for (Binding& b : bindings_) {
        // A property no clip drives any more returns to its rest value instead of staying where
        // the last state left it.
        if (!b.driven && b.hasRest) b.value = b.rest;
    }
}

// Applies the computed values in binding order. A binding that is neither driven nor has a rest
// value is skipped, as its value means nothing.
void Animator::WritePose() {
    // Activation and property setters run other code, which may destroy or rebind this animator.
    Ref<Animator> self(this);
    const int generation = bindGeneration_;
    auto invalidated = [&] { return !self || bindGeneration_ != generation; };
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (!b.driven && !b.hasRest) continue;
        switch (b.kind) {
            case BindKind::Position:
            case BindKind::Euler:
            case BindKind::Scale: {
                // Only the x entry writes, taking y and z from the two slots after it; the entries
                // for y and z leave here. This depends on BindingFor adding the three in a row.
                if (b.axis != 0 || i + 2 >= bindings_.size()) break;
                Transform* t = b.transform.Get();
                if (t == nullptr) break;
                const Vector3 v{b.value, bindings_[i + 1].value, bindings_[i + 2].value};
                if (b.kind == BindKind::Position) {
                    t->SetLocalPosition(v);
                } else if (b.kind == BindKind::Euler) {
                    t->SetLocalEulerAngles(v);
                } else {
                    t->SetLocalScale(v);
                }
                break;
            }
            case BindKind::Active: {
                SceneObject* o = b.object.Get();
                // A blended flag switches at one half: fading from 1 to 0 with w at 0.6 gives 0.4,
                // so the object is off.
                const bool on = b.value >= 0.5f;
                // SetActive is called only on a change, so an unchanged flag doesn't run
                // activation code at each write.
                if (o != nullptr && o->activeSelf() != on) {
                    o->SetActive(on);
                    if (invalidated()) return;
                }
                break;
            }
            case BindKind::Property:
                if (Component* c = b.component.Get()) {
                    b.access.set(*c, b.value);
                    // The check must directly follow the setter: b refers into bindings_, which
                    // may be gone or rebuilt by then.
                    if (invalidated()) return;
                }
                break;
        }
    }
}

}  // namespace engine
