#pragma once

#include <string>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

// What the game needs of its content to run at all. Each rule gives the problem it finds (empty when there
// is none); the game checks them where the content is first used and refuses to go on, and the content
// check reports them for every shipped scene and bike.
namespace content_rules {

// Exit status of a game stopped by a content error.
inline constexpr int kContentErrorStatus = 3;

// The scene the game boots from, just loaded: its SceneController and CoreDataHost woke (and moved to the
// scene that outlives loads, so they are looked for as the game's own).
std::string BootSceneProblem(const engine::Scene& scene);
// A level scene: its LevelMetaData, one start spot, a goal and a level path (a level without them never
// ends).
std::string LevelSceneProblem(const engine::Scene& scene);
// A spawned bike: a BikeController on its root with two wheels and a rigid body.
std::string BikeProblem(const engine::SceneObject& root);

// Logs "Content error: " + problem and has the game quit with kContentErrorStatus.
void Refuse(const std::string& problem);

}  // namespace content_rules
