#pragma once

#include <functional>
#include <string>

#include "engine/base/vector3.h"

// A level played headless from a scripted input as a returning player plays it from a fresh data folder:
// the game boots from the content's boot scene, the level is opened once the start-up is done, and the run
// goes on until the goal, a death that ends it, a refused content or the frame budget. Needs the whole game
// linked (the scenes name components of every floor) and no running engine; the run keeps its save and
// preferences in a temporary folder of its own and gives the caller's back afterwards.
struct LevelScriptRunOptions {
    std::string contentDir;        // empty: the build's content folder
    int levelIndex = 0;            // a level of the content's Levels.json
    std::string inputScript;       // script text (engine/input's scripted format), 60 frames a second
    int frameLimit = 60 * 60 * 3;  // frames from the boot, three minutes
    // Called every traceEvery frames of the run (0: never) with the frame, the run's time and the bike.
    int traceEvery = 0;
    std::function<void(int frame, float time, engine::Vector3 position, float speedKMH)> trace;
};

struct LevelScriptRunReport {
    std::string error;      // the game did not come up, no such level, a refused script or content
    bool finished = false;  // reached the goal as a victory
    bool died = false;      // the run ended in a defeat
    float time = 0.0f;      // s of the run
    int stars = 0;
    int deaths = 0;
    float threeStarTime = 0.0f;
    float twoStarTime = 0.0f;
    int loadFrame = 0;   // the frame the level was asked for
    int startFrame = 0;  // the frame the run started on
    int frames = 0;      // frames played in all

    // "finished in 15.32 s, 3 stars (...)", "not finished (dead after ...)" or the error.
    std::string ToText() const;
};

LevelScriptRunReport RunLevelScript(const LevelScriptRunOptions& options);
