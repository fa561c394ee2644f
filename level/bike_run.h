#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {
class Engine;
}

// A headless drive: a scene, a bike template and a scripted input, stepped frame by frame, and what the
// rider did (speed, flips, wheelies, stoppies, death). The bike runs under the level runtime in its test
// mode: the scene's level controller and HUD, or a pair added for the drive when the scene has none.
struct BikeRunOptions {
    std::string contentDir;                        // empty: the build's content folder
    std::string scene = "scenes/testground.json";  // content path of the scene
    std::string bikeTemplate = "templates/bikes/motocross.json";
    std::string inputScript;  // script text (engine/input's scripted format)
    int frames = 600;         // < 0: until the engine is asked to quit
    float frameTime = 0.02f;  // seconds per frame
    // The scene object whose pose the bike spawns at (the origin when missing), unless a pose is given.
    std::string spawnPoint = "SpawnPoint";
    std::optional<engine::Vector3> spawnPosition;
    std::optional<engine::Quaternion> spawnRotation;
    // Called on the new engine before the drive adds its own subsystems: a windowed run adds its display
    // and its input subsystem here (the scripted input then joins that subsystem).
    std::function<void(engine::Engine&)> prepareEngine;
    // Called before each frame with its number; false ends the drive (a closed window).
    std::function<bool(int frame)> beforeFrame;
    int traceEvery = 0;  // > 0: a line of bike state to stderr every that many frames
};

struct BikeRunReport {
    bool loaded = false;
    std::string error;
    int frames = 0;
    float topSpeedKMH = 0.0f;
    float finalSpeedKMH = 0.0f;
    float maxSpeedKMH = 0.0f;  // the bike's authored limit
    int backFlips = 0;
    int frontFlips = 0;
    int wheelies = 0;
    float longestWheelieTime = 0.0f;      // s
    float longestWheelieDistance = 0.0f;  // m
    float totalWheelieDistance = 0.0f;    // m
    int stoppies = 0;
    float longestStoppieTime = 0.0f;
    float longestStoppieDistance = 0.0f;
    bool died = false;
    float deathTime = -1.0f;  // s after the start of the drive
    engine::Vector3 deathPosition;
    bool goalReached = false;
    engine::Vector3 finalPosition;
    float finalPitch = 0.0f;      // degrees
    std::uint64_t stateHash = 0;  // FNV-1a over the final body state and the counters

    std::string ToText() const;
};

// Runs the drive in a fresh engine (none may be running).
BikeRunReport RunBike(const BikeRunOptions& options);

class LevelController;
// A scene without the level's own spawning (test grounds, tests) runs the level in its test mode, so that a
// bike placed by hand waits for the first input as usual.
void UseLevelTestMode(LevelController& level);
