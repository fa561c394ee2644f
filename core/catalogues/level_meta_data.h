#pragma once

#include "core/catalogues/level_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

#include <string>

// At the root of each level scene: the scene-side facts of the run (countdown flags, second-round missions,
// the 3-star time they are based on). The other fields are authored facts the game does not read.
class LevelMetaData : public engine::Behaviour {
public:
    int UniqueLevelIndex_DONT_TOUCH = -1;
    bool IsBonusLevel = false;
    int GemReward = 1;
    std::string Name;
    ::Theme Theme = ::Theme::Null;
    float TargetTimeFor2Stars = 0;
    float TargetTimeFor3Stars = 0;
    ::Difficulty Difficulty = ::Difficulty::Null;
    bool ShouldUseCoundown = false;
    bool ShouldHoldAbsolutelyStillDuringCountdown = false;
    int LevelVersion = 0;
    SecondRoundLevelMissions Missions;

    // Mission times from the 3-star time t: t, t + 5 and t + 10 seconds.
    void InitializeSecondRoundTargetTimes();
    void EDITOR_CreateAllRamps() {}
};

// An empty marker on level objects.
class LevelItem : public engine::Behaviour {};

namespace engine {
template <>
struct FieldTraits<SecondRoundLevelMissions> {
    static bool Read(SecondRoundLevelMissions& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(SecondRoundLevelMissions& copy, const SecondRoundLevelMissions& original,
                      CloneContext&) {
        copy = original;
    }
};
}  // namespace engine
