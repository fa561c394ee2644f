/*
 * Drives the bike's particles by polling its state each frame and comparing it with what was
 * stored the frame before. Start finds the bike and its wheels and, where the level's theme calls
 * for it, makes one dust copy per wheel. Update then handles exhaust flames, landing puffs and
 * wheel dust in turn. Flames and puffs are restarted objects, while wheel dust runs on and is
 * controlled by its emission rate.
 */
#include "bike/effects/bike_effects.h"

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/wheel.h"
#include "core/progress/level_data_manager.h"
#include "engine/base/log.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

void BikeEffects::Start() {
    if (engine::SceneObject* flames = ExhaustFlamesObject.Get()) flames->SetActive(false);
    _bike.Reset(gameObject().GetComponent<BikeController>());
    if (BikeController* bike = _bike.Get()) {
        if (bike->Wheels.size() >= 2 && bike->Wheels[0] && bike->Wheels[1]) {
            _wheels[0] = bike->Wheels[0];
            _wheels[1] = bike->Wheels[1];
        } else {
            engine::Log::Error("BikeEffects: the bike needs a front and a rear wheel");
        }
    }
    const LevelDataManager* levels = LevelDataManager::Instance();
    const int level = BikeRunContext::Current().LevelIndex();
    // Testing the second wheel is enough, because both wheels are stored together or not at all.
    _isDustEnabled =
        levels != nullptr && level >= 0 && levels->GetTheme(level) == Theme::Arizona && _wheels[1];
    if (!_isDustEnabled) return;
    const engine::Template* dust = engine::LoadTemplate(DustParticleEffect);
    if (dust == nullptr) {
        _isDustEnabled = false;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& copy = engine::Instantiate(*dust, &transform());
        _dustParticles[i].Reset(copy.GetComponent<engine::ParticleSystem>());
        _dustTransforms[i].Reset(&copy.transform());
    }
}

engine::ParticleSystem* BikeEffects::Dust(int wheel) const {
    return wheel == 0 || wheel == 1 ? _dustParticles[wheel].Get() : nullptr;
}

void BikeEffects::Restart(engine::SceneObject* effect) {
    if (effect == nullptr) return;
    effect->SetActive(false);
    // Switching on an object that is already on would not replay its effect, so it is switched off
    // first.
    effect->SetActive(true);
}

void BikeEffects::Update() {
    const BikeController* bike = _bike.Get();
    if (bike == nullptr) return;
    // A press of the gas, seen as the control's edge (what the HUD reports as an input change).
    const bool gas = bike->IsPressingGas();
    if (gas && !_wasGasPressed) ShowExhaustFlames();
    _wasGasPressed = gas;

    const float now = engine::Time::time();
    // Landing puffs are handled before the dust check, so they work in levels without wheel dust
    // as well.
    UpdateLandingDust(0, bike->IsFrontWheelOnGround(), now);
    UpdateLandingDust(1, bike->IsRearOnGround(), now);
    if (!_isDustEnabled) return;
    for (int i = 0; i < 2; ++i) {
        if (const Wheel* wheel = _wheels[i].Get()) UpdateWheelDust(i, *wheel);
    }
}

void BikeEffects::ShowExhaustFlames() {
    const float now = engine::Time::time();
    // After flames at 10.0 s, a press at 10.8 s is ignored and one at 11.2 s shows them again. An
    // ignored press does not extend the wait.
    if (now - _lastTimeExhaustFlamesShown <= 1.0f) return;
    _lastTimeExhaustFlamesShown = now;
    Restart(ExhaustFlamesObject.Get());
}

void BikeEffects::UpdateLandingDust(int index, bool onGround, float now) {
    if (!onGround) return;
    // The stored time is refreshed on each grounded frame, so the difference is the time spent in
    // the air. With the default of 5 s, a wheel last grounded at 20.0 s puffs when it lands at
    // 25.5 s.
    if (now - _lastTimeTireOnGround[index] > TireOnAirTimeToTriggerLandingDust &&
        index < static_cast<int>(LandingDustObjects.size()))
        Restart(LandingDustObjects[static_cast<size_t>(index)].Get());
    _lastTimeTireOnGround[index] = now;
}

void BikeEffects::UpdateWheelDust(int index, const Wheel& wheel) {
    engine::ParticleSystem* dust = _dustParticles[index].Get();
    if (dust == nullptr) return;
    // The rate stays zero for a wheel in the air or one too slow, which stops new particles while
    // those already emitted live out their time.
    float rate = 0.0f;
    if (wheel.IsOnGround()) {
        const BikeController& bike = *_bike;
        // On a moving platform only half the relative speed counts, so it must exceed 10 m/s to
        // beat the 5 m/s threshold.
        const float speed = bike.IsOnMovingPhysicsPlatform() ? bike.RelativeMovingPlatformSpeed() * 0.5f
                                                             : bike.Velocity().Magnitude();
        if (speed > kDustSpeed) rate = DustRate;
        if (engine::Transform* t = _dustTransforms[index].Get()) t->SetPosition(wheel.GroundPoint());
    }
    dust->emission.rateOverTime = rate;
}

REFLECT(BikeEffects, FIELD(ExhaustFlamesObject), FIELD(DustParticleEffect), FIELD(LandingDustObjects),
        FIELD(TireOnAirTimeToTriggerLandingDust), FIELD(DustRate));
