#pragma once

#include "core/catalogues/level_data.h"

// The rules that rate a finished run.

// 3 stars at or below the 3-star time, 2 at or below the 2-star time, otherwise 1 (never 0).
int StarsForTime(float gameTime, float twoStarTime, float threeStarTime);

// What a run did toward the second-round missions.
struct MissionTally {
    float GameTime = 0;  // s
    int FrontFlips = 0;
    int BackFlips = 0;
    int DoubleFlips = 0;
    int TripleFlips = 0;
    float WheelieDistance = 0;  // m
};

// All of: within the time limit, enough front, back, double and triple flips, and wheelie distance.
bool AreMissionsCompleted(const SecondRoundLevelMissions& missions, const MissionTally& tally);

// The one-time frame-rate test that decides whether the device keeps shadows. It measures a cumulative
// average over every measured frame of the app run: after 3 s of game time an average above 57 fps turns
// shadows on for a second look, which after 7 s keeps them above 52 fps.
class ShadowFrameRateTest {
public:
    enum class Decision { None, ShadowsOnForTest, StoreNoShadows, StoreShadows, StoreNoShadowsAndTurnOff };

    bool IsRunning() const { return running_; }
    void Begin() { running_ = true; }
    float AverageFps() const { return average_; }
    int Frames() const { return frames_; }

    // One running frame. A frame without scaled time (paused) is not measured: 1/0 would poison the average.
    Decision Step(float scaledFrameTime, float gameTime);

private:
    bool running_ = false;
    bool firstToggleDone_ = false;
    int frames_ = 0;
    float average_ = 0.0f;
};
