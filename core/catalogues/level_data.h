#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Scenery theme of a level, stored as its number.
enum class Theme : int {
    Null = 0,
    Arizona = 1,
    Warehouse = 2,
    Junkyard = 3,
    City = 4,
    Forest = 5,
    Hawaii = 6,
    CityBeach = 7,
    Arabic = 8,
    Winter = 9,
    Swamp = 10,
};
inline constexpr std::string_view kThemeNames[] = {"Null",   "Arizona", "Warehouse", "Junkyard",
                                                   "City",   "Forest",  "Hawaii",    "CityBeach",
                                                   "Arabic", "Winter",  "Swamp"};
std::string_view ThemeName(Theme theme);

enum class Difficulty : int {
    Null = 0,
    Beginner = 1,
    Easy = 2,
    EasyMedium = 3,
    Medium = 4,
    MediumHard = 5,
    Hard = 6,
    VeryHard = 7,
    Extreme = 8,
};
inline constexpr std::string_view kDifficultyNames[] = {
    "Null", "Beginner", "Easy", "EasyMedium", "Medium", "MediumHard", "Hard", "VeryHard", "Extreme"};

// Missions of a second-round run.
struct SecondRoundLevelMissions {
    int FrontFlips = 1;
    int BackFlips = 1;
    int DoubleFlips = 0;
    int TripleFlips = 0;
    float WheelieDistance = 0;
    float ThreeStarTime = 0;  // s
    float TwoStarTime = 0;    // s
    float OneStarTime = 0;    // s, a slower finish is no victory
};

// Overwrites the members that the JSON object names (throws the JSON reader's error on a wrong type).
void ReadMissionMembers(const nlohmann::json& json, SecondRoundLevelMissions& missions);

// One level of one round. Second-round records add 1000000 to the index.
struct LevelData {
    int Index = 0;
    int LevelPackNumber = 0;
    int OrderNumber = 0;  // position in the main sequence; a bonus level shares that of the level it follows
    std::string LevelCode;  // shown level number; a bonus level's ends in "B"
    bool IsBonusLevel = false;
    std::string LevelName;
    ::Theme Theme = ::Theme::Null;
    ::Difficulty Difficulty = ::Difficulty::Null;
    float TargetTimeFor2Stars = 0;  // s
    float TargetTimeFor3Stars = 0;  // s
    int NumberOfSecretCollectibles = 0;
    int GemReward = 0;
    int LevelVersion = 0;
    SecondRoundLevelMissions Missions;
    std::string AnalyticsLevelCode;
};

bool ReadJson(std::string_view text, std::vector<LevelData>& out, std::string& error);
// Every field in declaration order, enumerations as numbers.
std::string WriteJson(const LevelData& level);
std::string WriteJson(const std::vector<LevelData>& levels);

class LevelDataBaker {
public:
    static constexpr std::string_view LevelIndexDataPath = "Assets/Resources/Json/LevelIndexData.json";

    // A fresh parse of the levels resource "Json/Levels" at each call; empty after "Levels not found"
    // or a text that does not parse.
    static std::vector<LevelData> GetLevelDataFromJson();
};

// First round R in resource order, then the second-round copies made from C (an independent parse of the
// same resource) with indexes + 1000000, order numbers continuing after the last first-round one, and codes
// renumbered; analytics codes of both rounds are the first-round codes.
std::vector<LevelData> DeriveSecondRound(std::vector<LevelData> firstRound, std::vector<LevelData> copy);

// The integer formed by the decimal digits of text; nothing when it holds none.
std::optional<long long> DigitsValue(std::string_view text);
