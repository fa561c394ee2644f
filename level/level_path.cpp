/*
 * Translates between positions in a level and progress from start to goal, 0 to 1. InitializePath
 * finds both ends and picks one of two modes: a path built from the level's curves, or a straight
 * line when no curve could be built. On a curved level Update follows the bike each frame, stores
 * its index and progress, and gives the bike its heading and path point; on a straight one
 * progress is worked out on request. The index and progress saved for a checkpoint are put back
 * when that checkpoint is activated.
 */
#include "level/level_path.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "bike/bike_controller.h"
#include "core/catalogues/level_meta_data.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "engine/scene/transform.h"
#include "level/curve.h"
#include "level/goal.h"
#include "level/level_controller.h"
#include "level/start_spot.h"

using engine::Vector3;

namespace {

// Height is left out, so climbs and drops do not count as distance: from (0, 0, 0) to (3, 10, 4)
// is 5.
float DistanceIgnoreY(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

LevelPath* LevelPath::Instance() {
    return engine::Singleton<LevelPath>::Get();
}

void LevelPath::Awake() {
    engine::Singleton<LevelPath>::Set(this);
}

// Both handlers capture this, and the level controller outlives the path, so they must be
// disconnected here or the next event would call into a destroyed object.
void LevelPath::OnDestroy() {
    engine::Singleton<LevelPath>::Set(nullptr);
    checkpointSubscription_.Reset();
    levelLoadedSubscription_.Reset();
}

void LevelPath::Start() {
    isInPlayMode = true;
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    // A respawn moves the bike back, and the player's lookup on the path starts from currentIndex.
    // Index and progress therefore return together to the values stored for the checkpoint.
    checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] {
        currentIndex = checkpointIndex;
        currentPercentage01 = checkpointPercentage01;
    });
    levelLoadedSubscription_ = level->OnLevelLoaded.SubscribeScoped([this] { InitializePath(); });
    // The level's first spawn may have come before this path started.
    if (level->DEBUG_TESTAUSTILA || level->GameState() != GameState::Null) InitializePath();
}

// May run again for each level or whenever the ends are missing. IsInitialized becomes true even
// if no start or goal was found, so code that needs the ends has to test HasEnds() instead.
void LevelPath::InitializePath() {
    IsInitialized = true;
    currentIndex = 0;
    currentPercentage01 = 0.0f;
    FindLowestGround();
    StartSpot* startSpot = engine::FindObjectOfType<StartSpot>();
    ::Goal* goal = engine::FindObjectOfType<::Goal>();
    if (startSpot == nullptr || goal == nullptr) {
        // Both ends are cleared even if only one is missing, so HasEnds() never sees half a pair.
        start_.Reset();
        goal_.Reset();
        return;
    }
    start_.Reset(&startSpot->transform());
    goal_.Reset(&goal->transform());
    Curves.clear();
    if (const LevelMetaData* meta = goal->GetComponentInParent<LevelMetaData>(true)) {
        for (Curve* c : meta->GetComponentsInChildren<Curve>(true))
            Curves.emplace_back(c);
    }
    const Vector3 startPos = start_->Position();
    const Vector3 goalPos = goal_->Position();

    std::vector<Curve*> built;
    for (const engine::Ref<Curve>& c : Curves) {
        c->CreatePathPoints(true);
        // Curves that produced no points are left out; a single built one is enough to make the
        // level curved.
        if (c->IsCreated) built.push_back(c.Get());
    }
    IsCurvedLevel = !built.empty();
    if (!IsCurvedLevel) {
        totalDistance = DistanceIgnoreY(startPos, goalPos);
        // The plane stands upright through the start and contains its forward direction;
        // LevelHeading gets that direction back from the normal.
        levelPlane_ = engine::Plane(Vector3::Cross(Vector3::up(), start_->Forward()).Normalized(), startPos);
        const Vector3 d = goalPos - startPos;
        // With start and goal in practically the same place the direction becomes zero instead of
        // a division by almost nothing.
        levelForward_ = d.Magnitude() <= 0.00001f ? Vector3::zero() : d / d.Magnitude();
        return;
    }
    // Pieces are chained by the straight-line distance of each curve's object from the start. The
    // stable sort keeps the order in which they were found for equal distances.
    std::stable_sort(built.begin(), built.end(), [&](const Curve* a, const Curve* b) {
        return Vector3::Distance(startPos, a->transform().Position()) <
               Vector3::Distance(startPos, b->transform().Position());
    });
    std::vector<PathCurve> pieces;
    for (const Curve* c : built)
        pieces.push_back({c->StartPosition, c->EndPosition, &c->PathPoints});
    path_.Build(startPos, pieces, goalPos);
}

// Degrees from +z towards +x, in the range 0 to 360. A start facing +x gives the normal (0, 0,
// -1), whose cross product with up is (1, 0, 0), so the heading is 90; facing -x gives -90,
// wrapped to 270.
float LevelPath::LevelHeading() const {
    const Vector3 along = Vector3::Cross(levelPlane_.normal, Vector3::up());
    if (along.SqrMagnitude() < 1e-10f) return 0.0f;
    return engine::Mathf::Repeat(engine::Mathf::Atan2(along.x, along.z) * engine::Mathf::Rad2Deg, 360.0f);
}

void LevelPath::FindLowestGround() {
    // Cleared first, so a level without an enabled solid collider ends up with no value, which is
    // different from ground at height 0.
    lowestGround_.reset();
    const LevelMetaData* meta = engine::FindObjectOfType<LevelMetaData>();
    if (meta == nullptr) return;
    for (const engine::Collider* c : meta->GetComponentsInChildren<engine::Collider>()) {
        if (c->IsTrigger() || !c->IsEnabled()) continue;
        const float bottom = c->GetBounds().Min().y;
        if (!lowestGround_ || bottom < *lowestGround_) lowestGround_ = bottom;
    }
}

void LevelPath::EnsureEnds() {
    if (!HasEnds()) InitializePath();
}

float LevelPath::LevelProgressPercentage01() const {
    if (IsCurvedLevel) return currentPercentage01;
    const LevelController* level = LevelController::Instance();
    const BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr;
    // Ends less than 1 m apart count as no progress, which also keeps the division away from zero.
    // With 200 m between them, a bike 50 m from the start is at 0.25.
    if (bike == nullptr || !HasEnds() || totalDistance < 1.0f) return 0.0f;
    return engine::Mathf::Clamp01(DistanceIgnoreY(start_->Position(), bike->Position()) / totalDistance);
}

float LevelPath::GetPercentageOnPath(Vector3 position, bool isPlayer) {
    EnsureEnds();
    if (!HasEnds()) return 0.0f;
    if (IsCurvedLevel)
        return isPlayer ? currentPercentage01 : GetPathPosition(position, false, false).Percentage01;
    if (totalDistance < 1.0f) return 0.0f;
    return engine::Mathf::Clamp01(DistanceIgnoreY(start_->Position(), position) / totalDistance);
}

int LevelPath::GetIndex(Vector3 pos, bool searchAll) const {
    return path_.GetIndex(pos, searchAll, currentIndex);
}

// The flags decide which state changes: isPlayer moves currentIndex and searches from it,
// isCheckpoint saves the pair that a respawn restores. With neither, the whole path is searched
// and nothing is stored.
PathPosition LevelPath::GetPathPosition(Vector3 pos, bool isPlayer, bool isCheckpoint) {
    const int i = GetIndex(pos, !isPlayer);
    const PathPosition r = path_.PositionNear(pos, i);
    if (isPlayer) currentIndex = i;
    if (isCheckpoint) {
        checkpointIndex = i;
        checkpointPercentage01 = r.Percentage01;
    }
    return r;
}

PathPosition LevelPath::GetPathPosition(float percentage01, int& previousIndex) {
    if (IsCurvedLevel) return path_.PositionAt(percentage01, previousIndex);
    PathPosition r;
    if (HasEnds()) {
        const Vector3 s = start_->Position();
        // From (0, 0, 0) to (100, 10, 0), a percentage of 0.25 gives (25, 2.5, 0); values outside
        // 0 to 1 stop at the ends.
        r.Position = s + (goal_->Position() - s) * engine::Mathf::Clamp01(percentage01);
    }
    return r;
}

// Removes the sideways offset from the upright plane through start and goal but keeps height and
// forward position. With the start at the origin and the goal at (0, 0, 100), (3, 5, 40) becomes
// (0, 5, 40). Both ends must be set.
Vector3 LevelPath::NearestOnStartGoalPlane(Vector3 position) const {
    const Vector3 s = start_->Position();
    const Vector3 g = goal_->Position();
    const Vector3 n = Vector3::Cross(g - s, Vector3::up());
    // A goal straight above the start, or on it, defines no such plane, so the position comes back
    // unchanged.
    if (n.SqrMagnitude() < 1e-12f) return position;
    return engine::Plane(n, s).ClosestPointOnPlane(position);
}

PathPosition LevelPath::GetPathPosition(Vector3 position) {
    EnsureEnds();
    if (IsCurvedLevel) return GetPathPosition(position, false, false);
    PathPosition r;
    if (!HasEnds()) return r;
    r.Position = NearestOnStartGoalPlane(position);
    r.Angle = SignedHeading(goal_->Position() - start_->Position());
    return r;
}

Vector3 LevelPath::PutPointToPath(Vector3 position, bool isCheckpoint) {
    EnsureEnds();
    if (IsCurvedLevel) return GetPathPosition(position, false, isCheckpoint).Position;
    // isCheckpoint has no effect here, as progress on a straight level is computed from the
    // position and needs no restoring.
    return HasEnds() ? NearestOnStartGoalPlane(position) : position;
}

std::vector<Vector3> LevelPath::GetPathStartingFromPosition(Vector3 position, float distance) {
    return path_.PathFrom(position, distance);
}

// Returns the creator's rank by distance from the start, counted from 0: with builders at 10, 30
// and 55 m, the one at 30 gets 1. The sorted list is kept between calls and rebuilt when the
// asking builder is not in it, so it holds one kind of builder at a time.
int LevelPath::GetRampCreationOrderNumber(const engine::Component& creator) {
    if (std::find(_ramps.begin(), _ramps.end(), &creator) == _ramps.end()) {
        _ramps.clear();
        const LevelMetaData* meta =
            start_ ? start_->gameObject().GetComponentInParent<LevelMetaData>(true) : nullptr;
        if (!start_) engine::Log::Error("StartPosition not set!!!");
        if (meta != nullptr) {
            // Builders of the asking builder's own kind.
            for (const engine::Component* c :
                 meta->gameObject().GetComponentsInChildren<engine::Component>(true)) {
                // Compares the exact runtime type, so a builder of a derived class is not counted
                // with its base.
                if (typeid(*c) == typeid(creator)) _ramps.push_back(c);
            }
            const Vector3 s = start_->Position();
            std::stable_sort(_ramps.begin(), _ramps.end(),
                             [&](const engine::Component* a, const engine::Component* b) {
                                 return Vector3::Distance(a->transform().Position(), s) <
                                        Vector3::Distance(b->transform().Position(), s);
                             });
        }
    }
    const auto it = std::find(_ramps.begin(), _ramps.end(), &creator);
    if (it == _ramps.end()) {
        engine::Log::Error("RAMP NOT FOUND???");
        return 0;
    }
    return static_cast<int>(it - _ramps.begin());
}

::Goal* LevelPath::Goal() const {
    return goal_ ? goal_->gameObject().GetComponent<::Goal>() : nullptr;
}

// This and the three getters below also work before the ends are found, falling back to the origin
// and to world forward.
Vector3 LevelPath::StartPosition() const {
    return start_ ? start_->Position() : Vector3::zero();
}
Vector3 LevelPath::GoalPosition() const {
    return goal_ ? goal_->Position() : Vector3::zero();
}
Vector3 LevelPath::StartForward() const {
    return start_ ? start_->Forward() : Vector3::forward();
}
Vector3 LevelPath::GoalForward() const {
    return goal_ ? goal_->Forward() : Vector3::forward();
}

float LevelPath::GetDistanceToGoal(Vector3 position) const {
    if (!HasEnds()) return 0.0f;
    Vector3 dir = goal_->Position() - start_->Position();
    if (dir.Magnitude() <= 0.00001f) return 0.0f;
    dir = dir / dir.Magnitude();
    // Only the part along the start-goal line counts, then height is dropped. With the goal at
    // (100, 0, 0) and the start at the origin, (70, 5, 2) is 30 m away. The result has no sign, so
    // 10 m past the goal also reads 10.
    Vector3 along = dir * Vector3::Dot(goal_->Position() - position, dir);
    along.y = 0.0f;
    return along.Magnitude();
}

void LevelPath::Update() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr || level->GameState() != GameState::Running || !IsCurvedLevel) return;
    BikeController* bike = level->PlayerBike();
    // A death leaves the game state at Running, so the bike has to be checked as well; progress
    // then stays where the bike died.
    if (bike == nullptr || !bike->IsAlive()) return;
    const PathPosition r = GetPathPosition(bike->Position(), true, false);
    currentPercentage01 = r.Percentage01;
    bike->UpdateCurvedPositionAndRotation(r.Angle, r.Position);
}

REFLECT(LevelPath);
