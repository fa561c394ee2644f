// The train's motion: waiting for its start, speeding up to its cruising speed, braking near the end, laps
// of a looping path, the start trigger and the state kept with checkpoints.
#include <algorithm>
#include <cmath>

#include "bike/bike_controller.h"
#include "construction/trains/train_creator.h"
#include "engine/base/mathf.h"
#include "engine/physics/collider.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// How far below its path's lowest point a car counts as fallen off the end of the path.
constexpr float kFallenBelowPath = 50.0f;

bool NearZero(Vector3 d) {
    return std::fabs(d.x) < 0.001f && std::fabs(d.y) < 0.001f && std::fabs(d.z) < 0.001f;
}

}  // namespace

void TrainCreator::Start() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    checkpointSubscriptions_.push_back(
        level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); }));
    checkpointSubscriptions_.push_back(
        level->OnCheckpointReached.SubscribeScoped([this] { OnCheckpointReached(); }));
}

void TrainCreator::Update() {
    // Immediately and GameStart alike start on the first frame after the build.
    if (Train.StartTrainMethod == StartMethod::Trigger && !_isTriggered) return;
    const float dt = engine::Time::deltaTime();
    if (std::fabs(dt) < 0.001f) return;
    const float target = _isBraking ? 0.0f : Train.MaxSpeedKMH / 3.6f;
    const float rate = _isBraking ? Train.BrakingAccelerationMS2 : Train.AccelerationMS2;
    _speed = engine::Mathf::MoveTowards(_speed, target, rate * dt);
    if (_speed <= 0.1f) return;
    MoveTheTrain(_speed * dt);
    if (!_isBraking && Train.StopTheTrain && !_carTransforms.empty() && !_pathPositions.empty()) {
        if (const engine::Transform* locomotive = _carTransforms.front().Get())
            _isBraking =
                Vector3::Distance(locomotive->Position(), _pathPositions.back()) < Train.BrakingDistance;
    }
}

void TrainCreator::MoveTheTrain(float deltaDistance) {
    const float total = _pathTotalLength;
    if (!(total > 0.0f)) return;
    const std::size_t n = std::min(_carTransforms.size(), _trainPositions.size());
    auto fallback = [&](Vector3 d) {
        if (!NearZero(d) || _pathPositions.size() < 2) return d;
        return (_pathPositions[1] - _pathPositions[0]).Normalized();
    };
    for (std::size_t i = 0; i < n; ++i) {
        engine::Transform* vehicle = _carTransforms[i].Get();
        if (vehicle == nullptr) continue;
        if (i == 0) {
            _trainPositions[0] += deltaDistance / total;
            vehicle->SetPosition(GetPathPosition(_trainPositions[0], false));
        } else {
            _trainPositions[i] = _trainPositions[i - 1] - _carLengths[i - 1] / total;
            const Vector3 p = GetPathPosition(_trainPositions[i], false);
            engine::Transform* previous = _carTransforms[i - 1].Get();
            if (previous != nullptr) {
                Vector3 d = previous->Position() - p;
                if (Train.IsLooping && std::floor(_trainPositions[i]) != std::floor(_trainPositions[i - 1]))
                    d = GetPathPosition(_trainPositions[i - 1], true) - p;
                previous->SetRotation(Quaternion::LookRotation(fallback(d), Vector3::up()));
            }
            vehicle->SetPosition(p);
            if (i + 1 == n) {
                const Vector3 d2 = p - GetPathPosition(_trainPositions[i] - _carLengths[i] / total, false);
                vehicle->SetRotation(Quaternion::LookRotation(fallback(d2), Vector3::up()));
            }
        }
        // Hidden at the path's start and behind it (where the build parks cars too, rather than stacking
        // them on the first point), and once a car running on past the end of a path leading down has
        // fallen below the level.
        const bool show =
            _trainPositions[i] >= 0.001f && vehicle->Position().y > _lowestPathY - kFallenBelowPath;
        if (vehicle->gameObject().activeSelf() != show) vehicle->gameObject().SetActive(show);
    }
}

void TrainCreator::ReceiveTrigger(engine::Collider* collider) {
    if (_isTriggered || collider == nullptr) return;
    if (collider->GetComponentInParent<BikeController>(true) != nullptr) _isTriggered = true;
}

void TrainCreator::OnCheckpointReached() {
    for (std::size_t i = 0; i < _checkpointPositions.size() && i < _trainPositions.size(); ++i)
        _checkpointPositions[i] = _trainPositions[i];
    _checkpointSpeed = _speed;
    _checkpointIsTriggered = _isTriggered;
    _checkpointIsBraking = _isBraking;
}

void TrainCreator::OnCheckpoint() {
    for (std::size_t i = 0; i < _checkpointPositions.size() && i < _trainPositions.size(); ++i)
        _trainPositions[i] = _checkpointPositions[i];
    _speed = _checkpointSpeed;
    _isTriggered = _checkpointIsTriggered;
    _isBraking = _checkpointIsBraking;
}
