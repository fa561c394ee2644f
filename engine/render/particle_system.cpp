/*
 * Simulates particles and draws them as billboards. Simulate moves the live particles, removes
 * expired ones and then emits new ones along the clock time_; PrepareFrame turns the particles
 * into quads in mesh_, and Collect adds that mesh as one draw item, so it shows the state of the
 * last PrepareFrame. Timed emission needs both playing_ and emitting_, while existing particles
 * keep moving without them. Positions and velocities are in world or local space as
 * main.simulationSpace says, and gravity and drawing convert to match.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/dynamic_geometry.h"
#include "engine/render/material.h"
#include "engine/render/render_collector.h"
#include "engine/render/render_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;

const std::shared_ptr<Material>& DefaultParticleMaterial() {
    // One instance serves all systems that keep the default, so changing it changes all of them.
    static const std::shared_ptr<Material> m =
        std::make_shared<Material>(ShaderKind::Particle, "Default-Particle");
    return m;
}
}  // namespace

float MinMaxCurve::Sample() const {
    // A constant curve draws no random number and so leaves the shared stream where it was.
    return min == max ? max : ParticleSystem::RandomSource().Range(min, max);
}

RandomGenerator& ParticleSystem::RandomSource() {
    static RandomGenerator stream;
    return stream;
}

ParticleSystem::ParticleSystem() {
    SetSharedMaterial(DefaultParticleMaterial());
    castShadows = false;
}

ParticleSystem::~ParticleSystem() {
    // The registry was given a plain pointer to this object, which must not outlive it.
    RenderRegistry::Remove(RenderRegistry::particleSystems(), this);
}

void ParticleSystem::OnComponentEnable() {
    Renderer::OnComponentEnable();
    RenderRegistry::Add(RenderRegistry::particleSystems(), this);
    // Runs at every enable, not just the first. Disabling stops and clears the system, so it
    // starts again from time 0.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnComponentDisable() {
    Renderer::OnComponentDisable();
    RenderRegistry::Remove(RenderRegistry::particleSystems(), this);
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // A system that is already playing keeps its clock and its owed fraction, so calling Play
        // again does not repeat bursts that have passed.
        if (!ps.playing_) {
            ps.time_ = 0;
            ps.emitCarry_ = 0;
        }
        ps.playing_ = true;
        ps.emitting_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.emitting_ = false;
        // Without clearing, the remaining particles live out their time, because Simulate moves
        // them before it looks at playing_.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// Works whether or not the system is playing; a count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // A full system drops the request silently: with 998 particles and a maximum of 1000, Emit(5)
    // adds two. A negative maximum counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(main.maxParticles, 0)) return;
    Particle p;
    Vector3 pos = Vector3::zero(), dir = Vector3::forward();
    RandomGenerator& random = RandomSource();
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Cone: {
                const Vector2 c = random.InsideUnitCircle();
                // The tilt grows from the axis to the rim. At 30 degrees s is 0.5, so a point on
                // the rim gets 0.5 sideways and 0.87 forward, the full 30 degrees, while one
                // halfway out gets 0.25 sideways, about 14.5 degrees.
                const float s = std::sin(Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad);
                pos = Vector3(c.x * shape.radius, c.y * shape.radius, 0);
                dir = Vector3(c.x * s, c.y * s, std::cos(std::asin(s * c.Magnitude()))).Normalized();
                break;
            }
            case ParticleSystemShapeType::Sphere: {
                const Vector3 r = random.InsideUnitSphere();
                pos = r * shape.radius;
                // A point almost at the centre has no usable direction to normalise.
                dir = r.SqrMagnitude() > 1e-12f ? r.Normalized() : Vector3::up();
                break;
            }
            case ParticleSystemShapeType::Box: {
                // One draw per statement: the order of a call's arguments is not fixed.
                const float x = random.Value() - 0.5f;
                const float y = random.Value() - 0.5f;
                const float z = random.Value() - 0.5f;
                pos = Vector3(x * shape.boxSize.x, y * shape.boxSize.y, z * shape.boxSize.z);
                dir = Vector3::forward();
                break;
            }
        }
    }
    // Kept above zero because PrepareFrame divides the age by it.
    p.lifetime = std::max(main.startLifetime.Sample(), 1e-4f);
    const float speed = main.startSpeed.Sample();
    p.size = main.startSize.Sample();
    p.color = main.startColor;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        // A world-space particle is placed once and then ignores the emitter's movement; a local
        // one is stored untransformed and follows the emitter.
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // A speed of zero or below freezes the whole system, ageing and emission included.
    dt *= std::max(main.simulationSpeed, 0.0f);
    if (dt <= 0) return;
    // Age and move what exists.
    Vector3 g(0, kGravity * main.gravityModifier, 0);
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        g = transform().InverseTransformDirection(g);
    // Velocity is updated before position, so the new speed already counts in this step: from
    // rest, with gravityModifier 1 and dt 0.1, it becomes -0.981 and the particle falls 0.0981.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their places under maxParticles for new
    // ones.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;  // a finished one-shot
    if (!playing_ || !emitting_) return;

    // With a duration of 0 every step below would be 0 and a looping system would never leave the
    // loop.
    const float duration = std::max(main.duration, 1e-3f);
    float remaining = dt;
    // The time is cut at the end of each cycle. With duration 5, time_ 4.9 and dt 0.3, a looping
    // system runs a slice of 0.1, returns to 0 and runs one of 0.2.
    while (remaining > 0) {
        const float step = std::min(remaining, duration - time_);
        const float from = time_, to = time_ + step;
        if (emission.enabled) {
            // The window includes its start but not its end, so a burst on the border of two
            // slices fires once, in the later one.
            for (const ParticleBurst& b : emission.bursts)
                if (b.time >= from && b.time < to) Emit(b.count);
            // Sum the owed fraction so that rate x time particles appear however the time is sliced.
            emitCarry_ += std::max(emission.rateOverTime.Sample(), 0.0f) * step;
            // At a rate of 10 and steps of 0.016 each step owes 0.16; the seventh reaches 1.12,
            // emits one and carries 0.12 over. The small tolerance lets a sum of 0.99995, short
            // only by rounding, count as 1.
            const int n = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        time_ = to;
        remaining -= step;
        if (time_ >= duration) {
            if (!main.loop) {
                playing_ = particles_.empty() ? false : playing_;
                // A one-shot stops emitting but counts as playing until its last particle has
                // expired.
                emitting_ = false;
                break;
            }
            time_ = 0;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::PrepareFrame(const Camera* facing) {
    std::vector<Billboard> quads;
    quads.reserve(particles_.size());
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        Billboard b;
        // The quads are built in world space, since Collect draws them with an identity matrix.
        b.center = local ? transform().TransformPoint(p.position) : p.position;
        float size = p.size;
        // The factor runs linearly with age: from start 1 to end 0, a particle aged 1 of 4 seconds
        // is drawn at 0.75 of its size.
        if (sizeOverLifetime.enabled)
            size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t;
        b.size = Vector2(size, size);
        b.color = p.color;
        if (colorOverLifetime.enabled)
            b.color = b.color * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
        quads.push_back(b);
    }
    // All quads share the camera's axes and so lie parallel to its view plane; without a camera
    // they use the world axes.
    const Vector3 right = facing ? facing->transform().Right() : Vector3::right();
    const Vector3 up = facing ? facing->transform().Up() : Vector3::up();
    BuildBillboards(mesh_, quads, right, up);
}

void ParticleSystem::Collect(RenderCollector& out) const {
    // With no particles or no material nothing is added. Only material slot 0 is used.
    if (mesh_.vertexCount() == 0 || sharedMaterials().empty()) return;
    out.Add(&mesh_, 0, sharedMaterials()[0].get(), rmath::Mat4::Identity(), mesh_.bounds(), false,
            receiveShadows, sortingOrder, true);
}

}  // namespace engine
