// Scripted drives on the test ground, as the headless runner makes them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "level/bike_run.h"

namespace {

// Copies the whole file through its stream buffer. A file that can't be opened gives an empty
// string here, not an error, so Drive would hand RunBike an empty script.
std::string Script(const std::string& name) {
    std::ifstream in(std::string(TB_CONTENT_DIR) + "/input/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The load check is an EXPECT because gtest's ASSERT macros need a function that returns void. A
// failed load is recorded with its error text, and the caller still goes on to check the report it
// gets back.
BikeRunReport Drive(const std::string& script, const std::string& spawn, int frames,
                    const std::string& bike = "templates/bikes/motocross.json") {
    BikeRunOptions options;
    options.inputScript = Script(script);
    options.spawnPoint = spawn;
    options.frames = frames;
    options.bikeTemplate = bike;
    BikeRunReport report = RunBike(options);
    EXPECT_TRUE(report.loaded) << report.error;
    return report;
}

struct TopSpeedCase {
    const char* bike;
    float limitKMH;
};

class FullGas : public ::testing::TestWithParam<TopSpeedCase> {};

// 540 frames reach every model's top speed before the first ramp.
TEST_P(FullGas, ReachesTheTopSpeedAndNoMore) {
    const BikeRunReport r = Drive("full_gas.txt", "SpawnPoint", 540, GetParam().bike);
    // maxSpeedKMH has to match the case's limit up to float rounding, while topSpeedKMH gets a
    // band: with a limit of 90 it must lie between 89.1 and 90.45.
    EXPECT_FLOAT_EQ(r.maxSpeedKMH, GetParam().limitKMH);
    EXPECT_GE(r.topSpeedKMH, GetParam().limitKMH * 0.99f);
    EXPECT_LE(r.topSpeedKMH, GetParam().limitKMH * 1.005f);
    EXPECT_FALSE(r.died);
    EXPECT_EQ(r.wheelies + r.stoppies, 0) << "full gas on the flat stays on both wheels";
}

// Each entry runs as a test of its own, pairing a bike template with its limit, so a changed limit
// in a template has to be changed here too.
INSTANTIATE_TEST_SUITE_P(AllBikes, FullGas,
                         ::testing::Values(TopSpeedCase{"templates/bikes/motocross.json", 90},
                                           TopSpeedCase{"templates/bikes/trial.json", 70},
                                           TopSpeedCase{"templates/bikes/royalenfield.json", 100},
                                           TopSpeedCase{"templates/bikes/monkey.json", 60},
                                           TopSpeedCase{"templates/bikes/dirtbike.json", 95},
                                           TopSpeedCase{"templates/bikes/vrod.json", 120},
                                           TopSpeedCase{"templates/bikes/phantom.json", 130}));

TEST(RampDrive, HeldBackFlipInTheAirGivesOneBackFlip) {
    // Only the flip counts matter in this drive. Whether the bike survives its landing is checked
    // in the next test, over 450 frames.
    const BikeRunReport r = Drive("back_flip.txt", "RampSpawn", 330);
    EXPECT_EQ(r.backFlips, 1);
    EXPECT_EQ(r.frontFlips, 0);
}

TEST(RampDrive, FlipsAreLandedWhenTheInputIsLetGoInTime) {
    const BikeRunReport back = Drive("landed_back_flip.txt", "RampSpawn", 450);
    EXPECT_EQ(back.backFlips, 1);
    EXPECT_FALSE(back.died);
    const BikeRunReport front = Drive("front_flip.txt", "RampSpawn", 450);
    EXPECT_EQ(front.frontFlips, 1);
    EXPECT_EQ(front.backFlips, 0);
    EXPECT_FALSE(front.died);
}

TEST(FlatDrive, WheelieAndStoppieAreMeasuredInTimeAndDistance) {
    const BikeRunReport w = Drive("wheelie.txt", "SpawnPoint", 400);
    EXPECT_GE(w.wheelies, 1);
    EXPECT_GT(w.longestWheelieTime, 0.3f);
    // Distance is what the bike covered on one wheel: its speed times the time, give or take.
    EXPECT_GT(w.longestWheelieDistance, w.longestWheelieTime * 4.0f);
    // With the bound above, this asks for a mean speed between 4 and 20: a longest wheelie of 0.5
    // s must cover more than 2 and less than 10.
    EXPECT_LT(w.longestWheelieDistance, w.longestWheelieTime * 20.0f);
    // With a single wheelie the total equals the longest, so equality has to pass.
    EXPECT_GE(w.totalWheelieDistance, w.longestWheelieDistance);
    EXPECT_FALSE(w.died);

    const BikeRunReport s = Drive("stoppie.txt", "SpawnPoint", 400);
    EXPECT_GE(s.stoppies, 1);
    EXPECT_GT(s.longestStoppieTime, 0.3f);
    EXPECT_GT(s.longestStoppieDistance, s.longestStoppieTime * 2.0f);
    // A stoppie must add nothing to the wheelie distance.
    EXPECT_FLOAT_EQ(s.totalWheelieDistance, 0.0f);
}

TEST(Death, DeadlyGroundUnderAWheelKills) {
    const BikeRunReport r = Drive("full_gas.txt", "DeadlySpawn", 200);
    EXPECT_TRUE(r.died);
    // Accepts z from 558.5 to 563.5.
    EXPECT_NEAR(r.deathPosition.z, 561.0f, 2.5f) << "on the deadly plate, not before it";
}

TEST(Determinism, TheSameScriptGivesTheSameFinalState) {
    // Both drives run in one process, so state left behind by the first would show as a difference
    // in the second.
    const BikeRunReport a = Drive("landed_back_flip.txt", "RampSpawn", 450);
    const BikeRunReport b = Drive("landed_back_flip.txt", "RampSpawn", 450);
    EXPECT_EQ(a.stateHash, b.stateHash);
    EXPECT_EQ(a.ToText(), b.ToText());
    // Golden value: any change to the bike's rules, its tuning or the physics shows here. When such a
    // change is meant, check the drive still lands its flip and take the new value from the message.
    EXPECT_EQ(a.stateHash, 0x5f48751a02bb9d93ull) << std::hex << a.stateHash;
}

}  // namespace
