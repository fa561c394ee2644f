/*
 * Derives the mission times of a level scene and lets the scene reader fill the Missions field
 * from JSON through ReadMissionMembers, turning its exceptions into an error text and a false
 * result.
 */
#include "core/catalogues/level_meta_data.h"

#include "core/helpers/json_read.h"

void LevelMetaData::InitializeSecondRoundTargetTimes() {
    Missions.ThreeStarTime = TargetTimeFor3Stars;
    Missions.TwoStarTime = TargetTimeFor3Stars + 5.0f;
    Missions.OneStarTime = TargetTimeFor3Stars + 10.0f;
}

bool engine::FieldTraits<SecondRoundLevelMissions>::Read(SecondRoundLevelMissions& value,
                                                         const nlohmann::json& json, ReadContext& ctx) {
    try {
        // Starts from the current value so that members absent from the JSON survive, and is
        // assigned back only after the whole read, so a failure leaves value unchanged.
        SecondRoundLevelMissions m = value;
        ReadMissionMembers(json, m);
        value = m;
        return true;
    } catch (const std::exception& e) {
        ctx.error = std::string("Missions: ") + e.what();
        return false;
    }
}

REFLECT(LevelMetaData, FIELD(UniqueLevelIndex_DONT_TOUCH), FIELD(IsBonusLevel), FIELD(GemReward), FIELD(Name),
        FIELD(Theme), FIELD(TargetTimeFor2Stars), FIELD(TargetTimeFor3Stars), FIELD(Difficulty),
        FIELD(ShouldUseCoundown), FIELD(ShouldHoldAbsolutelyStillDuringCountdown), FIELD(LevelVersion),
        FIELD(Missions), METHOD(InitializeSecondRoundTargetTimes));
REFLECT(LevelItem);
