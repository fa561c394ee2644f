/*
 * Flies a reusable bullet and ends its flight at the first solid hit. SetBullet resets the state
 * and launches, Update moves the bullet, and both the relay listener from Awake and the optional
 * ray lead to Hit. Hit clears isEnabled_, which stops the movement and further hits until the next
 * SetBullet. It also restarts the impact object, whose activation is what makes a
 * BulletImpactAudio on it draw for a sound.
 */
#include "level/objects/hazards/bullet.h"

#include "bike/bike_relays.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_source.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/objects/level_effects.h"

using engine::Vector3;

namespace {

constexpr float kHalfGravity = 4.9f;  // m/s^2

}  // namespace

void Bullet::Awake() {
    engine::SceneObject* object = BulletObject.Get();
    if (object == nullptr) return;
    // The bullet's own trigger reaches it through a relay on the bullet object.
    ForwardTrigger* relay = object->GetComponent<ForwardTrigger>();
    if (relay == nullptr) relay = &object->AddComponent<ForwardTrigger>();
    relay->IgnoreTriggers = true;
    // The listener holds a Ref and checks it at each event, instead of counting on this Bullet
    // still being there.
    engine::Ref<Bullet> self(this);
    relaySubscription_ = relay->ForwardEvent.AddListener([self](engine::Collider* other) {
        if (Bullet* bullet = self.Get(); bullet != nullptr && other != nullptr) bullet->Hit(*other);
    });
}

void Bullet::SetBullet(Vector3 position, Vector3 forward, float speed, bool useRaycast) {
    engine::SceneObject* object = BulletObject.Get();
    if (object == nullptr) return;
    _transform.Reset(&object->transform());
    _trailRenderer.Reset(object->GetComponentInParent<engine::TrailRenderer>(true));
    object->transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(forward));
    _speed = speed;
    _useRaycast = useRaycast;
    // The fall grows with the flying time, so a reused bullet that kept its old time would drop
    // steeply from the muzzle.
    _flyingTime = 0.0f;
    object->SetActive(true);
    isEnabled_ = true;
    // Cleared after the move; otherwise the trail could stretch from the last flight's end to the
    // new muzzle position.
    if (engine::TrailRenderer* trail = _trailRenderer.Get()) trail->Clear();
}

void Bullet::Update() {
    engine::Transform* t = _transform.Get();
    if (!isEnabled_ || t == nullptr) return;
    const float dt = engine::Time::deltaTime();
    _flyingTime += dt;
    const Vector3 from = t->Position();
    // The fall added in one frame is 0.049 m at a flying time of 0.1 s and 1.225 m at 0.5 s.
    const Vector3 to =
        from + t->Forward() * (_speed * dt) + Vector3::down() * (kHalfGravity * _flyingTime * _flyingTime);
    if (_useRaycast) {
        engine::RaycastHit hit;
        // The ray is as long as this frame's step, so it can find a thin collider between two
        // positions: at 100 m/s and 0.02 s the step is about 2 m.
        const float length = Vector3::Distance(from, to);
        if (length > 0.0f &&
            engine::Physics::Raycast(from, t->Forward(), hit, length, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
            // The bullet is moved first because Hit places the impact at the bullet's current
            // position.
            t->SetPosition(hit.point);
            if (hit.collider != nullptr) Hit(*hit.collider);
            return;
        }
    }
    t->SetPosition(to);
}

void Bullet::Hit(engine::Collider& collider) {
    // The ray and the trigger can both report one strike; the first clears the flag and the second
    // is dropped here.
    if (collider.IsTrigger() || !isEnabled_) return;
    isEnabled_ = false;
    engine::SceneObject* object = BulletObject.Get();
    const Vector3 at = object != nullptr ? object->transform().Position() : transform().Position();
    if (object != nullptr) object->SetActive(false);
    if (engine::SceneObject* impact = ImpactObject.Get()) {
        // Switching off and on makes an impact that is still active from an earlier hit start
        // afresh, and moving it in between lets it start at the new place.
        impact->SetActive(false);
        impact->transform().SetPosition(at);
        impact->SetActive(true);
    }
}

// The volume is remembered once: each play draws from the authored volume, never from the last play's.
void BulletImpactAudio::OnEnable() {
    engine::AudioSource* source = audioSource.Get();
    if (source != nullptr && !hasOriginalVolume_) {
        originalVolume = source->volume;
        hasOriginalVolume_ = true;
    }
    if (level_effects::SoundRandom().Value() < chanceOfSound) PlayImpactAudio();
}

void BulletImpactAudio::PlayImpactAudio() {
    engine::AudioSource* source = audioSource.Get();
    if (source == nullptr || impactClips.empty()) return;
    engine::RandomGenerator& random = level_effects::SoundRandom();
    const std::shared_ptr<engine::AudioClip>& clip =
        impactClips[static_cast<std::size_t>(random.Range(0, static_cast<int>(impactClips.size())))];
    if (!clip) return;
    source->clip = clip;
    // An authored volume of 0.8 gives a play between 0.6 and 0.8.
    source->volume = originalVolume * random.Range(0.75f, 1.0f);
    source->pitch = random.Range(0.85f, 1.15f);
    source->Play();
}

REFLECT(Bullet, FIELD(BulletObject), FIELD(ImpactObject));
REFLECT(BulletImpactAudio, FIELD(audioSource), FIELD(impactClips), FIELD(chanceOfSound),
        METHOD(PlayImpactAudio));
