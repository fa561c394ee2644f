/*
 * Fires pooled bullets at a steady rate and, in a simpler form, replays a particle effect with a
 * sound at an interval. Gun builds its pool and sound once in Initialize, whichever of OnEnable,
 * Start or a bike's entry comes first. Trigger sets the time of the first shot, and Update calls
 * Fire when a shot is due. Fire takes a bullet from GetBullet, which reuses or grows the pool, and
 * launches it with SetBullet. RepeatFire has no pool and keeps its own clock.
 */
#include "level/objects/hazards/gun.h"

#include <algorithm>

#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/objects/hazards/bullet.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"

namespace {

constexpr float kShotSoundDistance = 50.0f;  // m

// The gun's shot sound, or null (with an error line) when it has no clip.
engine::AudioSource* ShotSource(engine::SceneObject& owner,
                                const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (clips.empty() || !clips[0]) {
        engine::Log::Error("'" + owner.name() + "' has no shot sound clip");
        return nullptr;
    }
    engine::AudioSource& source = level_effects::CreateAudioSource(owner, clips[0], false, true);
    source.maxDistance = kShotSoundDistance;
    return &source;
}

}  // namespace

float Gun::Period() const {
    // 4 bullets per second give 0.25 s. The lower limit keeps zero or a negative rate from
    // breaking the division and yields 100 s between shots.
    return 1.0f / std::max(BulletsPerSecond, 0.01f);
}

void Gun::Trigger() {
    _isTriggered = true;
    // The first shot comes one full period after triggering. Calling this again on a firing gun
    // moves its next shot to a full period from now.
    _nextBulletTime = engine::Time::time() + Period();
}

void Gun::OnEnable() {
    Initialize();
    // Initialize may already have triggered the gun when WaitForTrigger is off, hence the check.
    if (!_isTriggered && TriggerOnEnable) Trigger();
}

void Gun::Start() {
    Initialize();
}

void Gun::Initialize() {
    if (_isInitialized) return;
    // Set before the work is done, so a gun whose template or clip is lacking logs its errors once
    // and does not try again at each enable.
    _isInitialized = true;
    CreatePool();
    if (!WaitForTrigger) Trigger();
    _audioSource.Reset(ShotSource(gameObject(), AudioClips));
}

void Gun::CreatePool() {
    for (int i = 0; i < kInitialBullets; ++i) {
        // A template that fails once would fail for each remaining bullet too, so the first
        // failure ends the loop.
        if (AddBullet() == nullptr) return;
    }
}

Bullet* Gun::AddBullet() {
    const engine::Template* original = BulletPrefab.empty() ? nullptr : engine::LoadTemplate(BulletPrefab);
    if (original == nullptr) {
        engine::Log::Error("Gun '" + name() + "' has no bullet template");
        return nullptr;
    }
    engine::SceneObject& copy = engine::Instantiate(*original, &transform(), false);
    Bullet* bullet = copy.GetComponent<Bullet>();
    if (bullet == nullptr) {
        engine::Log::Error("Gun '" + name() + "': the bullet template carries no Bullet");
        // The copy is already in the scene at this point, so it has to be removed when it cannot
        // serve as a bullet.
        engine::Destroy(copy);
        return nullptr;
    }
    _bullets.emplace_back(bullet);
    return bullet;
}

Bullet* Gun::BulletAt(int index) const {
    return index >= 0 && index < BulletCount() ? _bullets[static_cast<std::size_t>(index)].Get() : nullptr;
}

// _currentIndex marks the bullet whose turn is next. If that one is still flying and the pool is
// below MaxBullets, a new bullet is added and returned while the index stays. With 3 bullets, a
// limit of 5 and bullet 0 in flight throughout, two shots add bullets 3 and 4; the third takes
// bullet 0 out of its flight, and the index moves to 1.
Bullet* Gun::GetBullet() {
    if (_bullets.empty()) return nullptr;
    if (_currentIndex >= BulletCount()) _currentIndex = 0;
    Bullet* current = BulletAt(_currentIndex);
    if (current != nullptr && current->IsEnabled() && BulletCount() < MaxBullets) {
        if (Bullet* added = AddBullet()) return added;
    }
    _currentIndex = (_currentIndex + 1) % BulletCount();
    return current;
}

void Gun::OnTriggerEnter(engine::Collider& other) {
    if (_isTriggered || !level_objects::IsBike(other)) return;
    Initialize();
    Trigger();
}

void Gun::Update() {
    // At most one shot per frame: a long frame is caught up one shot at a time.
    if (_isTriggered && engine::Time::time() >= _nextBulletTime) Fire();
}

void Gun::Fire() {
    // Counted from the time the shot was due, not from now, so late frames do not slow the rate:
    // due at 1.00 with a period of 0.25 and fired at 1.03, the next is due at 1.25. It moves on
    // even when no shot can be made below.
    _nextBulletTime += Period();
    engine::Transform* barrel = BarrelTransform.Get();
    Bullet* bullet = GetBullet();
    if (barrel == nullptr || bullet == nullptr) return;
    // Two independent draws, each up to MaxSpreadAngle either way; an angle of 0 fires exactly
    // along the barrel.
    const float a = engine::Random::Range(-MaxSpreadAngle, MaxSpreadAngle);
    const float b = engine::Random::Range(-MaxSpreadAngle, MaxSpreadAngle);
    const engine::Vector3 direction = engine::Quaternion::Euler(a, b, 0.0f) * barrel->Forward();
    bullet->SetBullet(barrel->Position(), direction, SpeedMS, UseRaycast);
    if (engine::ParticleSystem* muzzle = MuzzleParticles.Get()) muzzle->Play();
    if (engine::AudioSource* shot = _audioSource.Get()) shot->Play();
}

void RepeatFire::Start() {
    particles_.Reset(GetComponent<engine::ParticleSystem>());
    // Clips are optional here, so an empty list is passed over before ShotSource would log it as
    // an error.
    if (!AudioClips.empty()) gunsource.Reset(ShotSource(gameObject(), AudioClips));
}

void RepeatFire::Update() {
    sinceLastTime += engine::Time::deltaTime();
    engine::ParticleSystem* particles = particles_.Get();
    // Without a particle system nothing happens at all, not even the sound.
    if (sinceLastTime <= secondInterval || particles == nullptr) return;
    sinceLastTime = 0.0f;
    particles->Play();
    if (engine::AudioSource* bang = gunsource.Get()) bang->Play();
}

REFLECT(Gun, FIELD(BarrelTransform), FIELD(BulletPrefab), FIELD(MuzzleParticles), FIELD(AudioClips),
        FIELD(BulletsPerSecond), FIELD(SpeedMS), FIELD(MaxSpreadAngle), FIELD(MaxBullets),
        FIELD(WaitForTrigger), FIELD(TriggerOnEnable), FIELD(UseRaycast), METHOD(Trigger));
REFLECT(RepeatFire, FIELD(secondInterval), FIELD(AudioClips));
