/*
 * Rates a finished run by plain comparisons, and settles the shadow setting from an average frame
 * rate that Step carries from one call to the next.
 */
#include "level/level_rating.h"

int StarsForTime(float gameTime, float twoStarTime, float threeStarTime) {
    if (gameTime <= threeStarTime) return 3;
    if (gameTime <= twoStarTime) return 2;
    return 1;
}

bool AreMissionsCompleted(const SecondRoundLevelMissions& missions, const MissionTally& tally) {
    return tally.GameTime <= missions.OneStarTime && tally.FrontFlips >= missions.FrontFlips &&
           tally.BackFlips >= missions.BackFlips && tally.DoubleFlips >= missions.DoubleFlips &&
           tally.TripleFlips >= missions.TripleFlips && tally.WheelieDistance >= missions.WheelieDistance;
}

ShadowFrameRateTest::Decision ShadowFrameRateTest::Step(float scaledFrameTime, float gameTime) {
    if (!running_ || !(scaledFrameTime > 0.0f)) return Decision::None;
    ++frames_;
    // Running mean without a stored sum: frames at 60 and then 30 fps give 60, then 60 + (30 - 60)
    // / 2 = 45.
    average_ += (1.0f / scaledFrameTime - average_) / static_cast<float>(frames_);
    if (!firstToggleDone_) {
        if (gameTime <= 3.0f) return Decision::None;
        if (average_ > 57.0f) {
            firstToggleDone_ = true;
            return Decision::ShadowsOnForTest;
        }
        return Decision::StoreNoShadows;
    }
    // The average is not restarted at the first toggle, so frames from before it still weigh in
    // here.
    if (gameTime <= 7.0f) return Decision::None;
    running_ = false;
    return average_ > 52.0f ? Decision::StoreShadows : Decision::StoreNoShadowsAndTurnOff;
}
