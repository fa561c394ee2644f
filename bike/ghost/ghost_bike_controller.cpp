/*
 * Replays a recorded drive by steering a copied bike's physics body from pose to pose. Initialize
 * checks the drive, then spawns the model at once or leaves a routine waiting until the level
 * allows it. After that each physics step reads the ghost clock once and passes it to the death,
 * pose and input steps in that order, so a revival found by the first is carried out by the second
 * within the same step. Where steering cannot reach the pose, the model is destroyed and spawned
 * anew there. Update works per rendered frame and turns the replayed input flags into frame
 * numbers for the "this frame" queries.
 */
#include "bike/ghost/ghost_bike_controller.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/bike_relays.h"
#include "bike/camera_controller.h"
#include "bike/effects/bike_effects.h"
#include "bike/ghost/ghost_drive_check.h"
#include "bike/ghost/ghost_run_context.h"
#include "bike/rider/character_visual_controller.h"
#include "bike/rider/driver_animations.h"
#include "bike/sound/bike_sound_controller.h"
#include "bike/trick_controller.h"
#include "bike/wheel.h"
#include "core/catalogues/game_data.h"
#include "core/catalogues/menu_bike_parts.h"
#include "core/dev/dev_mode.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Setting the layer touches one object, so the walk visits the object itself and then everything
// below it.
void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().Children())
        SetLayerRecursively(child->gameObject(), layer);
}

template <class T>
void DestroyAllImmediate(engine::SceneObject& root) {
    for (T* component : root.GetComponentsInChildren<T>(true))
        engine::DestroyImmediate(component);
}

}  // namespace

// The ghost as its rider's animation reads it.
class GhostBikeController::RiderSource final : public GhostRiderSource {
public:
    // Keeps a plain reference: the ghost owns this object through riderSource_, so the reference
    // stays good for as long as the source exists.
    explicit RiderSource(GhostBikeController& ghost) : ghost_(ghost) {}
    bool WasFlipForwardDownedThisFrame() const override { return ghost_.WasFlipForwardDownedThisFrame(); }
    bool WasFlipBackwardDownedThisFrame() const override { return ghost_.WasFlipBackwardDownedThisFrame(); }
    bool IsFlipDown() const override { return ghost_.IsFlipDown(); }
    Vector3 Position() const override { return ghost_.Position(); }
    Vector3 Velocity() const override { return ghost_.Velocity(); }
    // The events belong to the controller, which outlives each spawned model. A rider replaced at
    // a respawn therefore has to give up its handler itself, by letting go of the subscription
    // returned here.
    engine::ScopedSubscription OnJumpPressed(std::function<void()> handler) override {
        return ghost_.OnJumpPressed.SubscribeScoped(std::move(handler));
    }
    engine::ScopedSubscription OnGhostDied(std::function<void()> handler) override {
        return ghost_.OnGhostDied.SubscribeScoped(std::move(handler));
    }

private:
    GhostBikeController& ghost_;
};

// Only the reference is stored here; nothing is read from the half-built ghost.
GhostBikeController::GhostBikeController() : riderSource_(std::make_unique<RiderSource>(*this)) {}
// Defined here because deleting riderSource_ needs the full RiderSource class, which the header
// only declares.
GhostBikeController::~GhostBikeController() = default;

// False means the drive was refused or an immediate spawn failed. True may only mean that the wait
// has begun: a spawn that fails later destroys the ghost's object instead. The overrides are
// stored first, since both the routine and SpawnModel read them.
bool GhostBikeController::Initialize(TrackData data, std::optional<Vector3> overridePosition,
                                     std::optional<Quaternion> overrideRotation) {
    std::optional<TrackData> drive = ghost_drive::Replayable(std::move(data));
    if (!drive) return false;
    _trackData = std::move(*drive);
    overridePosition_ = overridePosition;
    overrideRotation_ = overrideRotation;
    // A ghost still waiting when its run is cleared belongs to a level that is gone.
    runReset_ = GhostRunContext::Current().OnRunReset([this] {
        if (!_isInitialized) engine::Destroy(gameObject());
    });
    // Zero and identity are placeholders: where no override was given, the first spawn puts the
    // player bike's pose in their place.
    if (ReadyToSpawn()) {
        if (!SpawnModel(overridePosition_.value_or(Vector3::zero()),
                        overrideRotation_.value_or(Quaternion::identity())))
            return false;
    } else {
        StartRoutine(InitializationRoutine());
    }
    return true;
}

// The player bike supplies the default pose and the level root becomes the ghost's parent, so both
// must exist in either mode; the running check is waived for a versus level.
bool GhostBikeController::ReadyToSpawn() const {
    const GhostRunContext& run = GhostRunContext::Current();
    return run.PlayerBike() != nullptr && run.LevelRoot() != nullptr &&
           (run.IsVersusLevel() || run.IsRunning());
}

// A local ghost appears when the player starts; a versus opponent as soon as the level is there.
engine::Routine GhostBikeController::InitializationRoutine() {
    while (!ReadyToSpawn())
        co_await NextFrame();
    // The result can be ignored, because a failed spawn has already been logged and has destroyed
    // the ghost's object.
    SpawnModel(overridePosition_.value_or(Vector3::zero()),
               overrideRotation_.value_or(Quaternion::identity()));
}

// Serves the first spawn and each respawn. What must happen once (default pose, versus mode,
// registration with the run) hangs on _isInitialized, which is set near the end, so a failed first
// spawn leaves the replay steps switched off. On a respawn the given pose comes from the drive and
// is used as it is.
bool GhostBikeController::SpawnModel(Vector3 position, Quaternion rotation) {
    GhostRunContext& run = GhostRunContext::Current();
    const bool first = !_isInitialized;
    if (first) {
        const BikeController* player = run.PlayerBike();
        if (!overridePosition_ && player != nullptr) position = player->Position();
        if (!overrideRotation_ && player != nullptr) rotation = player->transform().Rotation();
        _isVersus = run.IsVersusLevel();
    }
    if (engine::SceneObject* root = run.LevelRoot();
        root != nullptr && transform().Parent() != &root->transform())
        transform().SetParent(&root->transform(), true);

    engine::SceneObject* model = run.SpawnBike(position, rotation, _trackData.Bike);
    // This holds for a respawn too: without a new model the whole ghost goes, not just its bike.
    if (model == nullptr) {
        engine::Log::Error("No ghost: its bike could not be spawned");
        engine::Destroy(gameObject());
        return false;
    }
    SetLayerRecursively(*model, kGhostLayer);
    model->transform().SetParent(&transform(), true);
    _model.Reset(model);

    // These references must be taken before StripModel, which destroys the BikeController they are
    // asked from. The transforms and the body belong to the objects and stay.
    if (BikeController* bike = model->GetComponentInChildren<BikeController>(true)) {
        rearWheelTransform_.Reset(bike->GetRearVisualWheel());
        _transform.Reset(&bike->transform());
        _rigidbody.Reset(bike->Rigidbody());
        levelFrame_.Reset(bike->BikeLevel ? &bike->BikeLevel->transform() : nullptr);
    } else {
        // With no BikeController the model's root stands in for the bike, and the rear wheel
        // reference stays null.
        _transform.Reset(&model->transform());
        _rigidbody.Reset(model->GetComponent<engine::Rigidbody>());
        levelFrame_.Reset(&model->transform());
    }
    // The replay sets velocity and spin on all axes, so no axis may stay locked.
    if (engine::Rigidbody* body = _rigidbody.Get()) body->SetConstraints(engine::RigidbodyConstraints::None);
    StripModel(*model);
    // The rider leans and jumps with the replayed inputs and wears the drive's profile.
    for (DriverAnimations* rider : model->GetComponentsInChildren<DriverAnimations>(true))
        rider->SetGhostGhostBike(*riderSource_);
    for (CharacterVisualController* looks : model->GetComponentsInChildren<CharacterVisualController>(true))
        looks->SetGhost(_trackData);
    // The list may still hold the previous model's wheels; CarryWheels must see just the new ones.
    wheels_.clear();
    for (Wheel* wheel : model->GetComponentsInChildren<Wheel>(true)) {
        wheel->SetGhostWheel(*this);
        wheels_.emplace_back(wheel);
    }

    if (first) {
        run.SetGhost(*this);
        if (_isVersus) run.ListenGhostFinish(*this);
    }
    if (!_isVersus) DressAsGhost();
    _isInitialized = true;
    ++spawnCount_;
    return true;
}

// Whatever would drive the copy, make it sound, count its tricks or let it die goes before its first
// frame; the rider's parts ride along without physics of their own.
void GhostBikeController::StripModel(engine::SceneObject& model) {
    if (BikeController* bike = model.GetComponentInChildren<BikeController>(true))
        engine::DestroyImmediate(bike);
    if (::TrickController* tricks = model.GetComponentInChildren<::TrickController>(true))
        engine::DestroyImmediate(tricks);
    if (MenuBikeParts* parts = model.GetComponentInChildren<MenuBikeParts>(true))
        engine::DestroyImmediate(parts);
    DestroyAllImmediate<ForwardCollision>(model);
    DestroyAllImmediate<BodyPartCollisionDetector>(model);

    // The main body and the wheels stay dynamic because UpdateBike and CarryWheels move them by
    // velocity. A null entry for a missing body does no harm, as it matches none of the bodies
    // found below.
    std::vector<const engine::Rigidbody*> kept{_rigidbody.Get()};
    for (const Wheel* wheel : model.GetComponentsInChildren<Wheel>(true))
        kept.push_back(wheel->GetComponent<engine::Rigidbody>());
    for (engine::Rigidbody* body : model.GetComponentsInChildren<engine::Rigidbody>(true)) {
        if (std::find(kept.begin(), kept.end(), body) == kept.end()) body->SetIsKinematic(true);
    }
}

// The material is loaded once and reused at each respawn. With no catalogue or an empty path the
// model keeps its own materials; a failed load is logged and tried again at the next spawn.
void GhostBikeController::DressAsGhost() {
    if (!ghostMaterial_) {
        const GameData* data = GameData::Instance();
        if (data == nullptr || data->GhostMaterial.empty()) return;
        std::string error;
        ghostMaterial_ = engine::AssetLoaders::Load<engine::Material>(data->GhostMaterial, error);
        if (!ghostMaterial_) {
            engine::Log::Error("Ghost material " + data->GhostMaterial + ": " + error);
            return;
        }
    }
    const auto dress = [this](engine::Renderer& renderer) {
        // Each slot gets the same material, so no part keeps its old look: a renderer with three
        // materials gets three pointers to the one ghost material, and one with none gets a single
        // slot.
        const std::size_t slots = std::max<std::size_t>(1, renderer.sharedMaterials().size());
        renderer.SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(slots, ghostMaterial_));
    };
    for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        dress(*r);
    for (engine::SkinnedMeshRenderer* r : gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        dress(*r);
}

void GhostBikeController::DestroyModel() {
    // The pieces a death left behind (the wheels, the rider's ragdoll) go with the model, as a player
    // bike's go at its respawn; at once, or they would knock the new model off its pose in this step.
    for (const engine::Ref<Wheel>& wheel : wheels_) {
        if (Wheel* w = wheel.Get(); w != nullptr && !w->IsAlive()) engine::DestroyImmediate(w->gameObject());
    }
    // The strays are gathered first, since destroying a child while walking the child list would
    // change the list underfoot.
    std::vector<engine::SceneObject*> loose;
    for (engine::Transform* child : transform().Children()) {
        if (&child->gameObject() != _model.Get()) loose.push_back(&child->gameObject());
    }
    for (engine::SceneObject* piece : loose)
        engine::DestroyImmediate(piece);
    // Announced while the model still exists, so listeners can still reach it through the
    // accessors.
    OnBikeDestroyed.Invoke();
    if (engine::SceneObject* model = _model.Get()) engine::DestroyImmediate(model);
    // From here until SpawnModel fills them again, the accessors return null and Position falls
    // back to the controller's own transform.
    _model.Reset();
    _rigidbody.Reset();
    _transform.Reset();
    rearWheelTransform_.Reset();
    levelFrame_.Reset();
}

void GhostBikeController::Respawn(Vector3 position, Quaternion rotation) {
    DestroyModel();
    // A respawn needs no wait: after the player's goal the run is over, and a ghost waiting for it to
    // run again would never finish.
    if (!SpawnModel(position, rotation)) return;
    // The camera was following a frame of the model just destroyed, so it has to be given the new
    // one.
    if (_DEBUG_IsCameraSet) PutCameraOnGhost();
}

void GhostBikeController::FixedUpdate() {
    // Once finished, nothing more is replayed and the input flags keep their last values.
    if (!_isInitialized || _isFinished || !_model) return;
    const float g = GhostRunContext::Current().GhostGameTime();
    UpdateIsAlive(g);
    UpdateBike(g, engine::Time::fixedDeltaTime());
    UpdateInput(g);
}

// The death times alternate between dying and coming back. With times 4 and 6 the ghost dies in
// the first step at or after 4 s and revives in the first at or after 6 s. One entry is taken per
// step, so two that fall within the same step are handled in two successive ones.
void GhostBikeController::UpdateIsAlive(float g) {
    const std::optional<std::vector<float>>& deaths = _trackData.DeathData;
    if (!deaths || _nextIsAliveIndex >= deaths->size() || (*deaths)[_nextIsAliveIndex] > g) return;
    ++_nextIsAliveIndex;
    isAlive_ = !isAlive_;
    if (isAlive_) {
        // Asks UpdateBike for a fresh model at the drive's pose, instead of dragging the old one
        // over from where it died.
        _reset = true;
    } else {
        OnGhostDied.Invoke();
    }
}

void GhostBikeController::UpdateBike(float g, float dt) {
    // While dead the body gets no more velocities and is left to physics.
    if (!isAlive_) return;
    const std::vector<TrackDataPoint>& points = *_trackData.Data;
    // Compares the clock itself, not the end of the step, so the last sample is still steered to.
    // If t runs past that sample, Factor stays at 1 and the final pose holds.
    if (points.back().Time < g) {
        SetFinished();
        return;
    }
    GhostRunContext& run = GhostRunContext::Current();
    const float t = g + dt;  // the pose at the end of this step
    segment_ = ghost_pose::SegmentAt(points, t, segment_);
    const TrackDataPoint& a = points[segment_];
    const TrackDataPoint& b = points[segment_ + 1];
    const float f = ghost_pose::Factor(a, b, t);
    // Z in a sample is progress along the level, not a coordinate: between 0.40 and 0.42 at f =
    // 0.5 the path is asked for 0.41. The path gives x and z, the samples give the height.
    const GhostPathPoint p = run.PathPosition(a.Z + f * (b.Z - a.Z), _pathPositionIndex);
    Vector3 target(p.Position.x, a.Y + f * (b.Y - a.Y), p.Position.z);
    if (_isVersus) {
        // A level unit vector at a right angle to the path's heading, used to shift the opponent
        // sideways.
        const Vector3 side = Quaternion::Euler(0.0f, p.Angle + 90.0f, 0.0f) * Vector3::forward();
        const BikeController* player = run.PlayerBike();
        // With no player bike the distance counts as infinite, so VersusOffset treats the ghost as
        // far away.
        const float distance = player != nullptr ? Vector3::Distance(Position(), player->Position())
                                                 : std::numeric_limits<float>::infinity();
        target = target - side * ghost_pose::VersusOffset(g, distance);
    }
    const float pitch = ghost_pose::InterpolatePitch(a.AngleX, b.AngleX, f);
    const Quaternion rotation = ghost_pose::TargetRotation(pitch, run.IsCurvedLevel() ? p.Angle : 0.0f);

    engine::Rigidbody* body = _rigidbody.Get();
    if (!_reset && body != nullptr) {
        // The body moves about its centre of mass: aim that at where it sits in the target pose.
        const Vector3 velocity = ghost_pose::LinearVelocity(body->WorldCenterOfMass(),
                                                            target + rotation * body->CenterOfMass(), dt);
        // A gap too wide for one step is not driven: 3 m in 0.02 s would need 150 m/s. A velocity
        // over the limit, or one that is not finite, falls through to the respawn below.
        if (ghost_pose::IsFinite(velocity) && velocity.Magnitude() <= ghost_pose::kMaxDriveSpeed) {
            body->SetVelocity(velocity);
            if (const auto spin = ghost_pose::AngularVelocity(body->Rotation(), rotation, dt))
                body->SetAngularVelocity(*spin);
            CarryWheels(*body);
            return;
        }
    }
    // Cleared before the respawn, or each following step would spawn yet another model.
    _reset = false;
    Respawn(target, rotation);
}

// The wheels hang on joints: moving them with the body leaves the joints nothing to pull back on it.
void GhostBikeController::CarryWheels(const engine::Rigidbody& body) {
    // Reads back what UpdateBike has just set, so it must run after both velocities are in place.
    const Vector3 velocity = body.Velocity();
    const Vector3 spin = body.AngularVelocity();
    const Vector3 centre = body.WorldCenterOfMass();
    for (const engine::Ref<Wheel>& ref : wheels_) {
        const Wheel* wheel = ref.Get();
        engine::Rigidbody* wheelBody = wheel != nullptr && wheel->IsAlive() ? wheel->Rigidbody() : nullptr;
        if (wheelBody == nullptr) continue;
        // The velocity of a point on a turning rigid body: the body's own plus spin cross lever
        // arm. At 2 rad/s, a wheel 0.7 m from the centre gets 1.4 m/s on top.
        wheelBody->SetVelocity(velocity + Vector3::Cross(spin, wheelBody->WorldCenterOfMass() - centre));
        wheelBody->SetAngularVelocity(spin);
    }
}

// Inputs are held from sample to sample rather than blended, and they go on being replayed while
// the ghost is dead.
void GhostBikeController::UpdateInput(float g) {
    const std::vector<TrackDataPoint>& points = *_trackData.Data;
    inputSample_ = ghost_pose::InputSampleAt(points, g, inputSample_);
    const TrackDataPoint& s = points[inputSample_];
    isGasDown_ = s.Gas;
    isBrakeDown_ = s.Brake;
    isFlipBackwardDown_ = s.FlipB;
    isFlipForwardDown_ = s.FlipF;
    // The edge is taken before the old flag is overwritten, and the event is sent last, so its
    // handlers see the whole new sample.
    const bool pressed = !isJumpDown_ && s.Jump;
    isJumpDown_ = s.Jump;
    if (pressed) OnJumpPressed.Invoke();
}

void GhostBikeController::SetFinished() {
    // The end of the samples and the goal both lead here; the first to arrive fixes the finish
    // time, and the second changes nothing.
    if (_isFinished) return;
    _isFinished = true;
    finishTime_ = GhostRunContext::Current().GameTime();
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true))
        c->SetSharedMaterial(nullptr);
    if (engine::Rigidbody* body = _rigidbody.Get()) body->SetConstraints(engine::RigidbodyConstraints::None);
    // Listeners hear this event at each replayed death and once more here, so it does not by
    // itself mean the ghost crashed.
    OnGhostDied.Invoke();
}

void GhostBikeController::SetGoalReached() {
    SetFinished();
}

void GhostBikeController::Update() {
    // The flags change in physics steps, of which a frame may have none or several, so presses are
    // found by comparing with the previous frame. The queries below answer for a frame only once
    // this has run in it. Jump has its own event instead.
    const int frame = engine::Time::frameCount();
    if (isGasDown_ && !_wasGasDown) _frameNumberWhenGasDown = frame;
    if (isBrakeDown_ && !_wasBrakeDown) _frameNumberWhenBrakeDown = frame;
    if (isFlipForwardDown_ && !_wasFipForwardDown) _frameNumberWhenFlipForwardDown = frame;
    if (isFlipBackwardDown_ && !_wasFlipBackwardDown) _frameNumberWhenFlipBackwardDown = frame;
    _wasGasDown = isGasDown_;
    _wasBrakeDown = isBrakeDown_;
    _wasFipForwardDown = isFlipForwardDown_;
    _wasFlipBackwardDown = isFlipBackwardDown_;
    // Development key G: the camera rides with the ghost from here on.
    if (_isInitialized && DevMode::IsOn() && engine::Input::GetKeyDown(engine::KeyCode::G))
        PutCameraOnGhost();
}

void GhostBikeController::PutCameraOnGhost() {
    CameraController* camera = CameraController::Instance();
    engine::Transform* frame = levelFrame_.Get();
    if (camera == nullptr || frame == nullptr) return;
    camera->SetTarget(*frame);
    // Remembered so that Respawn can hand over the next model's frame; it stays unset when there
    // was no camera or frame.
    _DEBUG_IsCameraSet = true;
}

void GhostBikeController::OnDestroy() {
    // Dropped first, so a later run reset cannot call back into a destroyed ghost.
    runReset_.Reset();
    OnBikeDestroyed.Invoke();
}

bool GhostBikeController::IsAnyInputDown() const {
    return isGasDown_ || isBrakeDown_ || isFlipForwardDown_ || isFlipBackwardDown_ || isJumpDown_;
}
bool GhostBikeController::WasGasDownedThisFrame() const {
    // The stored frame number outlives the press, so it must match the current frame; its starting
    // value of -1 matches none.
    return isGasDown_ && _frameNumberWhenGasDown == engine::Time::frameCount();
}
bool GhostBikeController::WasBrakeDownedThisFrame() const {
    return isBrakeDown_ && _frameNumberWhenBrakeDown == engine::Time::frameCount();
}
bool GhostBikeController::WasFlipForwardDownedThisFrame() const {
    return isFlipForwardDown_ && _frameNumberWhenFlipForwardDown == engine::Time::frameCount();
}
bool GhostBikeController::WasFlipBackwardDownedThisFrame() const {
    return isFlipBackwardDown_ && _frameNumberWhenFlipBackwardDown == engine::Time::frameCount();
}

Vector3 GhostBikeController::Position() const {
    const engine::Transform* t = _transform.Get();
    return t != nullptr ? t->Position() : transform().Position();
}

Vector3 GhostBikeController::Velocity() const {
    const engine::Rigidbody* body = _rigidbody.Get();
    return body != nullptr ? body->Velocity() : Vector3::zero();
}

float GhostBikeController::YRotation() const {
    const engine::Transform* t = _transform.Get();
    // Brings the angle into one turn, so -90 reads as 270.
    return engine::Mathf::Repeat(t != nullptr ? t->EulerAngles().y : 0.0f, 360.0f);
}

float GhostBikeController::GameTime() const {
    return GhostRunContext::Current().GhostGameTime();
}

REFLECT(GhostBikeController);
