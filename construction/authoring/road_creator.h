#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class SceneObject;
}

// The road records of a level: object templates laid as copies along the course between two progress
// values. The authoring tools place the copies (under child "CreatedStuff") and save them with the scene;
// the game only loads them.
class RoadCreator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    struct RoadObject {
        std::string Template;  // content path of the object template
        engine::Vector3 Offset;       // in world axes
        engine::Vector3 LocalOffset;  // in the axes of the course at the copy
        float TemplateScalesX = 1.0f;
        float TemplateScalesY = 1.0f;
        float TemplateScalesZ = 1.0f;
        float DistanceBetweenTemplates = 10.0f;
        float YRotation = 0.0f;  // degrees
        float XRotation = 0.0f;
        bool IgnoreSplineRotation = false;  // copies keep the world axes instead of turning with the course
        bool IsFallable = true;             // carried, not read
    };

    bool CreateRoad = false;
    std::vector<RoadObject> Objects;
    engine::AnimationCurve Curve;  // height over the course: Curve(distance / XScale) x YScale
    float XScale = 100.0f;
    float YScale = 10.0f;
    float LevelPathStart01 = 0.0f;
    float LevelPathEnd01 = 1.0f;

    const std::vector<RoadObject>& GetRoadObjects() const { return Objects; }
    // The size of the box round the object's position (a unit cube to start with) that holds every mesh
    // renderer in it.
    static engine::Vector3 GetBounds(const engine::SceneObject& object);
};

template <>
struct engine::FieldTraits<RoadCreator::RoadObject> {
    // A record stored with scales of (almost) zero reads back with scales of one.
    static bool Read(RoadCreator::RoadObject& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(RoadCreator::RoadObject& copy, const RoadCreator::RoadObject& original, CloneContext&) {
        copy = original;
    }
};
