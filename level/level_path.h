#pragma once

#include <optional>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/plane.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "level/path_geometry.h"

class Curve;
class Goal;
namespace engine {
class Component;
class Transform;
}  // namespace engine

// The level's line from the start spot to the goal: progress 0..1 along it, the
// nearest point and the heading there. A straight level runs on the vertical
// plane through the start spot along its forward axis; a curved level is
// sampled from straight stretches and the arcs of its curves.
class LevelPath : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static LevelPath* Instance();

    // Set by InitializePath: the level has curves.
    bool IsCurvedLevel = false;
    bool IsInitialized = false;

    // Straight levels: unit direction from start to goal, and the vertical plane
    // through the start.
    engine::Vector3 LevelForward() const { return levelForward_; }
    engine::Plane LevelPlane() const { return levelPlane_; }
    // Straight levels: the start spot's heading in degrees, the direction the plane runs in.
    float LevelHeading() const;
    const std::vector<engine::Vector3>& PathPoints() const { return path_.pathPoints; }
    float CurrentPercentage01() const { return currentPercentage01; }
    int CurrentIndex() const { return currentIndex; }

    void InitializePath();
    // The player's progress (the cached value on curved levels); 0 before the path is built.
    float LevelProgressPercentage01() const;
    float GetPercentageOnPath(engine::Vector3 position, bool isPlayer);
    PathPosition GetPathPosition(engine::Vector3 pos, bool isPlayer, bool isCheckpoint);
    PathPosition GetPathPosition(float percentage01, int& previousIndex);
    PathPosition GetPathPosition(engine::Vector3 position);
    engine::Vector3 PutPointToPath(engine::Vector3 position, bool isCheckpoint);
    std::vector<engine::Vector3> GetPathStartingFromPosition(engine::Vector3 position, float distance);
    // Build order of a ramp builder: its place among the level's builders by
    // distance from the start.
    int GetRampCreationOrderNumber(const engine::Component& creator);
    int GetIndex(engine::Vector3 pos, bool searchAll) const;
    ::Goal* Goal() const;
    engine::Vector3 StartPosition() const;
    engine::Vector3 GoalPosition() const;
    engine::Vector3 StartForward() const;
    engine::Vector3 GoalForward() const;
    float GetDistanceToGoal(engine::Vector3 position) const;
    // The lowest point of the level's solid colliders (m), found when the path is built; nothing without a
    // level.
    std::optional<float> LowestGroundHeight() const { return lowestGround_; }
    int GetClosestIndexBinary(float percentage01) const { return path_.GetClosestIndexBinary(percentage01); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool HasEnds() const { return start_ && goal_; }
    void EnsureEnds();
    void FindLowestGround();
    engine::Vector3 NearestOnStartGoalPlane(engine::Vector3 position) const;

    engine::Ref<engine::Transform> start_;
    engine::Ref<engine::Transform> goal_;
    std::vector<engine::Ref<Curve>> Curves;
    CurvedPath path_;
    engine::Vector3 levelForward_ = engine::Vector3::forward();
    engine::Plane levelPlane_;
    std::optional<float> lowestGround_;
    float totalDistance = 0.0f;
    int currentIndex = 0;
    float currentPercentage01 = 0.0f;
    int checkpointIndex = 0;
    float checkpointPercentage01 = 0.0f;
    bool isInPlayMode = false;
    std::vector<const engine::Component*> _ramps;
    engine::ScopedSubscription checkpointSubscription_;
    engine::ScopedSubscription levelLoadedSubscription_;
};
