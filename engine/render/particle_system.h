#pragma once
// CPU particles drawn as camera-facing quads. Random start values come from one stream of the particles'
// own (ParticleSystem::RandomSource), so effects never shift the draws of the shared Random source that game
// rules use, and a seeded run still repeats exactly. Simulation advances in the render system's frame step
// with the scaled frame time; a system switched off loses its particles, and one switched back on restarts
// when playOnAwake.

#include <vector>

#include "engine/base/color.h"
#include "engine/base/random.h"
#include "engine/base/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// A constant, or a value drawn uniformly from [min, max] for each particle.
struct MinMaxCurve {
    float min = 0, max = 0;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT(google-explicit-constructor)
    MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
    // Draws from ParticleSystem::RandomSource().
    float Sample() const;
    float constant() const { return max; }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere, Box };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vector3 position;  // world space, or local with Local simulation
    Vector3 velocity;
    float size = 1;
    Color color{1, 1, 1, 1};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // The stream every particle system draws from (seed 0 at start; reseed it for repeatable effects).
    static RandomGenerator& RandomSource();

    struct MainModule {
        float duration = 5;
        bool loop = true;
        MinMaxCurve startLifetime = 5;
        MinMaxCurve startSpeed = 5;
        MinMaxCurve startSize = 1;
        Color startColor{1, 1, 1, 1};
        float gravityModifier = 0;  // times (0, -9.81, 0)
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;
        float simulationSpeed = 1;
    } main;
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10;  // particles per second
        std::vector<ParticleBurst> bursts;
    } emission;
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;  // cone half angle, degrees, around local +z
        float radius = 1;
        Vector3 boxSize{1, 1, 1};
    } shape;
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start{1, 1, 1, 1}, end{1, 1, 1, 0};  // multiplies the start colour
    } colorOverLifetime;
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1, end = 0;  // multiplies the start size
    } sizeOverLifetime;

    // Starts (or resumes) emitting; restarts the cycle when stopped. Also plays child systems.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits now, whatever the emission settings.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // Advances by dt seconds (scaled by simulationSpeed). The render system calls it every frame.
    void Simulate(float dt);

    Bounds bounds() const override { return mesh_.bounds(); }
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    void EmitOne();
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;       // into the current cycle
    float emitCarry_ = 0;  // fractional particles owed by the rate
    Mesh mesh_;
};

}  // namespace engine
