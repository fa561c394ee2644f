#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine
class BikeController;
class Wheel;

// The player bike's particles: a burst of exhaust flames when the gas is pressed (at most once a second),
// dust trailing from each fast wheel on the ground in desert levels (theme 1), and a puff under a wheel
// that lands after more than TireOnAirTimeToTriggerLandingDust seconds off the ground. Times are game time
// since the start of the app, so a new bike's first touchdown puffs once the app has run that long.
// The wheels are the bike's front and rear wheel by role; a bike with fewer is a content error (no dust).
class BikeEffects : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float kDustSpeed = 5.0f;  // m/s a wheel must beat to raise dust

    // Authored.
    engine::Ref<engine::SceneObject> ExhaustFlamesObject;  // restarted by switching it off and on
    std::string DustParticleEffect;                        // template of one wheel's dust; two copies
    std::vector<engine::Ref<engine::SceneObject>> LandingDustObjects;  // [0] front wheel, [1] rear wheel
    float TireOnAirTimeToTriggerLandingDust = 5.0f;                    // s
    float DustRate = 40.0f;                                            // particles per second

    bool IsDustEnabled() const { return _isDustEnabled; }
    engine::ParticleSystem* Dust(int wheel) const;

protected:
    void Start() override;
    void Update() override;

private:
    void ShowExhaustFlames();
    void UpdateLandingDust(int index, bool onGround, float now);
    void UpdateWheelDust(int index, const Wheel& wheel);
    static void Restart(engine::SceneObject* effect);

    engine::Ref<BikeController> _bike;
    engine::Ref<engine::ParticleSystem> _dustParticles[2];
    engine::Ref<engine::Transform> _dustTransforms[2];
    bool _isDustEnabled = false;
    engine::Ref<Wheel> _wheels[2];  // front, rear
    float _lastTimeExhaustFlamesShown = 0.0f;
    float _lastTimeTireOnGround[2] = {0.0f, 0.0f};
    bool _wasGasPressed = false;
};
