#pragma once

#include <string>
#include <vector>

class DecorationSpawner;
class LevelCourse;
class LevelTrailCreator;
class RoadCreator;
namespace engine {
class SceneObject;
}

// The authoring steps that walk the level's course: the trail, the road copies and the decorations. Each
// clears what its builder made before and refuses settings it cannot use (false with a reason, before
// anything is placed). Copies of templates are made live, under the builder, and listed with their
// template so that the scene can save them as placements.

struct PlacedTemplate {
    engine::SceneObject* object = nullptr;
    std::string templatePath;
};

// Walks the course in quarter-unit steps and feeds the trail the ground under each step: the point, the
// ground's normal and the strip's half-width across the course. A step where the trail is off, with no
// ground, on a ramp (with DontDrawOnRamps) or off a terrain (with DrawOnlyOnTerrain) ends the strip.
bool LayTrail(LevelTrailCreator& trail, const LevelCourse& course, std::string* error);

// Copies of each road object every DistanceBetweenTemplates from LevelPathStart01 to LevelPathEnd01 of the
// course, under the creator's child "CreatedStuff"; nothing unless CreateRoad.
bool LayRoad(RoadCreator& road, const LevelCourse& course, std::vector<PlacedTemplate>& placed, std::string* error);

// DecorationCount attempts: a kind drawn by weight, a random place along the course beside it (behind the
// course as the camera sees it, or now and then in front), dropped onto the ground below; an attempt that
// finds no ground or comes too near an earlier decoration places nothing.
bool SpawnDecorations(DecorationSpawner& spawner, const LevelCourse& course, std::vector<PlacedTemplate>& placed,
                      std::string* error);

// The course step of the trail walk.
inline constexpr float kTrailStep = 0.25f;
