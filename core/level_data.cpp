/*
 * Reads the level list from JSON and derives a second round of levels from a first.
 * GetLevelDataFromJson loads the text and hands it to JsonHelpers; ReadJson turns an array into
 * records, with ReadLevel and ReadMissions filling one object each. DeriveSecondRound pairs two
 * lists by position and returns one list, with the second round after the first.
 */
#include "core/level_data.h"

#include "core/json_helpers.h"
#include "core/json_read.h"
#include "engine/base/log.h"

using json_read::Json;

std::string_view ThemeName(Theme theme) {
    // Compared as a number, so a Theme cast from an out-of-range value gives "Unknown" and
    // kThemeNames is indexed with 0 to 10 only.
    const int v = static_cast<int>(theme);
    return v >= 0 && v <= 10 ? kThemeNames[v] : std::string_view("Unknown");
}

namespace {

SecondRoundLevelMissions ReadMissions(const Json& j) {
    SecondRoundLevelMissions m;
    // A JSON null is accepted here and gives default missions; ReadLevel makes no such exception
    // for a level.
    if (j.is_null()) return m;
    json_read::RequireObject(j);
    json_read::Member(j, "FrontFlips", m.FrontFlips, json_read::Int);
    json_read::Member(j, "BackFlips", m.BackFlips, json_read::Int);
    json_read::Member(j, "DoubleFlips", m.DoubleFlips, json_read::Int);
    json_read::Member(j, "TripleFlips", m.TripleFlips, json_read::Int);
    json_read::Member(j, "WheelieDistance", m.WheelieDistance, json_read::Float);
    json_read::Member(j, "ThreeStarTime", m.ThreeStarTime, json_read::Float);
    json_read::Member(j, "TwoStarTime", m.TwoStarTime, json_read::Float);
    json_read::Member(j, "OneStarTime", m.OneStarTime, json_read::Float);
    return m;
}

std::string TextOrEmpty(const Json& j) {
    return json_read::NullableString(j).value_or("");
}

LevelData ReadLevel(const Json& j) {
    json_read::RequireObject(j);
    LevelData l;
    json_read::Member(j, "Index", l.Index, json_read::Int);
    json_read::Member(j, "LevelPackNumber", l.LevelPackNumber, json_read::Int);
    json_read::Member(j, "OrderNumber", l.OrderNumber, json_read::Int);
    json_read::Member(j, "LevelCode", l.LevelCode, TextOrEmpty);
    json_read::Member(j, "IsBonusLevel", l.IsBonusLevel, json_read::Bool);
    json_read::Member(j, "LevelName", l.LevelName, TextOrEmpty);
    // Without this member the field keeps the value a new LevelData has; the same goes for
    // Difficulty.
    if (const Json* m = json_read::FindMember(j, "Theme"))
        l.Theme = static_cast<Theme>(json_read::Enum(*m, kThemeNames));
    if (const Json* m = json_read::FindMember(j, "Difficulty")) {
        l.Difficulty = static_cast<Difficulty>(json_read::Enum(*m, kDifficultyNames));
    }
    json_read::Member(j, "TargetTimeFor2Stars", l.TargetTimeFor2Stars, json_read::Float);
    json_read::Member(j, "TargetTimeFor3Stars", l.TargetTimeFor3Stars, json_read::Float);
    json_read::Member(j, "NumberOfSecretCollectibles", l.NumberOfSecretCollectibles, json_read::Int);
    json_read::Member(j, "GemReward", l.GemReward, json_read::Int);
    json_read::Member(j, "LevelVersion", l.LevelVersion, json_read::Int);
    json_read::Member(j, "Missions", l.Missions, ReadMissions);
    json_read::Member(j, "AnalyticsLevelCode", l.AnalyticsLevelCode, TextOrEmpty);
    return l;
}

}  // namespace

bool ReadJson(std::string_view text, std::vector<LevelData>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        if (!j.is_array()) throw json_read::ReadError("expected an array of levels");
        // Cleared only once the text is known to be an array. If a later level throws, out holds
        // the levels before it, so use it only after success.
        out.clear();
        for (const Json& e : j)
            out.push_back(ReadLevel(e));
    });
}

std::vector<LevelData> LevelDataBaker::GetLevelDataFromJson() {
    const std::optional<std::string> text = Resources::LoadText("Json/Levels");
    if (!text) {
        engine::Log::Info("Levels not found");
        return {};
    }
    // Text that does not parse gives an empty list, the same result as a missing file.
    return JsonHelpers::DeserializeObject<std::vector<LevelData>>(*text).value_or(std::vector<LevelData>{});
}

// Joins all digits into one number and skips every other character: "B12" and "1-2" both give 12.
// Text without a digit gives nothing, which keeps it apart from "0".
std::optional<long long> DigitsValue(std::string_view text) {
    long long v = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        any = true;
        // Further digits are dropped once v reaches 100,000,000,000, so v stays below 10^12 and
        // the sum in DeriveSecondRound cannot overflow.
        if (v < 100'000'000'000LL) v = v * 10 + (c - '0');
    }
    if (!any) return std::nullopt;
    return v;
}

// Example: r holds "1" (order 0), "2" (order 1) and bonus "1B" (order 1), so last is 1. The second
// round gets "3" (order 2), "4" (order 3) and, from 1 + 1 + 1, "3B" (order 3).
std::vector<LevelData> DeriveSecondRound(std::vector<LevelData> r, std::vector<LevelData> c) {
    // Every level needs its partner in c, and r.back() needs a level to read; otherwise r comes
    // back unchanged.
    if (r.empty() || c.size() != r.size()) return r;
    const int last = r.back().OrderNumber;
    int o = last;
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i].AnalyticsLevelCode = r[i].LevelCode;
        c[i].Index = r[i].Index + 1000000;
        // A bonus level does not advance the count, so it shares the order number of the ordinary
        // level before it.
        if (!r[i].IsBonusLevel) ++o;
        c[i].OrderNumber = o;
        c[i].AnalyticsLevelCode = r[i].LevelCode;
        c[i].LevelCode = std::to_string(o + 1);
        if (r[i].IsBonusLevel) {
            const std::optional<long long> digits = DigitsValue(r[i].LevelCode);
            if (!digits) engine::Log::Error("Bonus level code without a digit: " + r[i].LevelCode);
            c[i].LevelCode = std::to_string(digits.value_or(0) + last + 1) + "B";
        }
    }
    r.insert(r.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
    return r;
}
