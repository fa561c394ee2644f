/*
 * Reads level records from JSON text, writes them back, and builds the second-round records from
 * the first-round ones. On the way in, json_read::Run hands the parsed root to a lambda and
 * ReadLevel turns one array element into one record, with the mission block handled by
 * ReadMissions. On the way out, WriteJson assembles the text by hand under the same member names
 * that ReadLevel looks up, so a renamed member has to change on both sides. DeriveSecondRound
 * works on two lists of equal length and pairs them by position.
 */
#include "core/catalogues/level_data.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/helpers/json_writer.h"
#include "engine/base/log.h"

using json_read::Json;

// The bound 10 is the last index of kThemeNames, so a new theme needs the enum, the table and this
// bound changed together. Swamp (10) gives the last name; 11 or -1 gives "Unknown".
std::string_view ThemeName(Theme theme) {
    const int v = static_cast<int>(theme);
    return v >= 0 && v <= 10 ? kThemeNames[v] : std::string_view("Unknown");
}

// Members are written one after another, so a wrong type halfway leaves m partly updated. A caller
// that must keep its old values passes a working copy.
void ReadMissionMembers(const Json& j, SecondRoundLevelMissions& m) {
    json_read::RequireObject(j);
    json_read::Member(j, "FrontFlips", m.FrontFlips, json_read::Int);
    json_read::Member(j, "BackFlips", m.BackFlips, json_read::Int);
    json_read::Member(j, "DoubleFlips", m.DoubleFlips, json_read::Int);
    json_read::Member(j, "TripleFlips", m.TripleFlips, json_read::Int);
    json_read::Member(j, "WheelieDistance", m.WheelieDistance, json_read::Float);
    json_read::Member(j, "ThreeStarTime", m.ThreeStarTime, json_read::Float);
    json_read::Member(j, "TwoStarTime", m.TwoStarTime, json_read::Float);
    json_read::Member(j, "OneStarTime", m.OneStarTime, json_read::Float);
}

namespace {

SecondRoundLevelMissions ReadMissions(const Json& j) {
    SecondRoundLevelMissions m;
    // A null "Missions" keeps the struct's defaults: one front flip, one back flip and zero for
    // the rest.
    if (!j.is_null()) ReadMissionMembers(j, m);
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
    // The two enumerations bypass Member because json_read::Enum also needs a name table, which a
    // one-argument reader cannot supply. An absent member leaves Null.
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
        // Cleared only once the root is known to be an array, so another kind of root leaves out
        // untouched. An error in a later element leaves the levels read before it, so use out only
        // when the result is true.
        out.clear();
        for (const Json& e : j)
            out.push_back(ReadLevel(e));
    });
}

std::string WriteJson(const LevelData& l) {
    std::string out = "{";
    const auto key = [&out](const char* name) {
        // The opening brace is the one character present before the first member, so a length
        // above 1 means a member precedes this one and needs a comma.
        if (out.size() > 1) out += ',';
        json_text::AppendString(out, name);
        out += ':';
    };
    // The comma operator guarantees that the key is written before its value.
    key("Index"), json_text::AppendInt(out, l.Index);
    key("LevelPackNumber"), json_text::AppendInt(out, l.LevelPackNumber);
    key("OrderNumber"), json_text::AppendInt(out, l.OrderNumber);
    key("LevelCode"), json_text::AppendString(out, l.LevelCode);
    key("IsBonusLevel"), json_text::AppendBool(out, l.IsBonusLevel);
    key("LevelName"), json_text::AppendString(out, l.LevelName);
    key("Theme"), json_text::AppendInt(out, static_cast<int>(l.Theme));
    key("Difficulty"), json_text::AppendInt(out, static_cast<int>(l.Difficulty));
    key("TargetTimeFor2Stars"), json_text::AppendFloat(out, l.TargetTimeFor2Stars);
    key("TargetTimeFor3Stars"), json_text::AppendFloat(out, l.TargetTimeFor3Stars);
    key("NumberOfSecretCollectibles"), json_text::AppendInt(out, l.NumberOfSecretCollectibles);
    key("GemReward"), json_text::AppendInt(out, l.GemReward);
    key("LevelVersion"), json_text::AppendInt(out, l.LevelVersion);
    const SecondRoundLevelMissions& m = l.Missions;
    key("Missions");
    // The nested object writes its own separators: the key lambda looks at the length of the whole
    // text and would put a comma straight after this inner brace.
    out += "{\"FrontFlips\":";
    json_text::AppendInt(out, m.FrontFlips);
    out += ",\"BackFlips\":";
    json_text::AppendInt(out, m.BackFlips);
    out += ",\"DoubleFlips\":";
    json_text::AppendInt(out, m.DoubleFlips);
    out += ",\"TripleFlips\":";
    json_text::AppendInt(out, m.TripleFlips);
    out += ",\"WheelieDistance\":";
    json_text::AppendFloat(out, m.WheelieDistance);
    out += ",\"ThreeStarTime\":";
    json_text::AppendFloat(out, m.ThreeStarTime);
    out += ",\"TwoStarTime\":";
    json_text::AppendFloat(out, m.TwoStarTime);
    out += ",\"OneStarTime\":";
    json_text::AppendFloat(out, m.OneStarTime);
    out += '}';
    key("AnalyticsLevelCode"), json_text::AppendString(out, l.AnalyticsLevelCode);
    out += '}';
    return out;
}

std::string WriteJson(const std::vector<LevelData>& levels) {
    std::string out = "[";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i) out += ',';
        out += WriteJson(levels[i]);
    }
    out += ']';
    return out;
}

std::vector<LevelData> LevelDataBaker::GetLevelDataFromJson() {
    const std::optional<std::string> text = Resources::LoadText("Json/Levels");
    if (!text) {
        engine::Log::Info("Levels not found");
        return {};
    }
    // A text that does not parse ends in the same empty list as a missing resource, so the caller
    // cannot tell the two apart by the result.
    return JsonHelpers::DeserializeObject<std::vector<LevelData>>(*text).value_or(std::vector<LevelData>{});
}

// Other characters are skipped wherever they stand, so "1a2" gives 12. The flag any separates a
// text such as "0", which has the value 0, from one without digits.
std::optional<long long> DigitsValue(std::string_view text) {
    long long v = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        any = true;
        // Digits are dropped once v has reached 100,000,000,000. The largest result is therefore
        // 999,999,999,999, which leaves ample room in a long long for the additions made by the
        // caller.
        if (v < 100'000'000'000LL) v = v * 10 + (c - '0');
    }
    if (!any) return std::nullopt;
    return v;
}

// Example with codes "1", "1B", "2" and order numbers 0, 0, 1: last is 1, so the copies get order
// numbers 2, 2, 3 and codes "3", "3B", "4". Codes are one above the order number.
std::vector<LevelData> DeriveSecondRound(std::vector<LevelData> r, std::vector<LevelData> c) {
    // back() needs a non-empty list and c is indexed by positions of r. When either condition
    // fails, the first round comes back alone, with its analytics codes as they were read.
    if (r.empty() || c.size() != r.size()) return r;
    const int last = r.back().OrderNumber;
    int o = last;
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i].AnalyticsLevelCode = r[i].LevelCode;
        c[i].Index = r[i].Index + 1000000;
        // Only a normal level advances the counter, so a bonus level shares the number of the
        // normal level before it.
        if (!r[i].IsBonusLevel) ++o;
        c[i].OrderNumber = o;
        c[i].AnalyticsLevelCode = r[i].LevelCode;
        c[i].LevelCode = std::to_string(o + 1);
        if (r[i].IsBonusLevel) {
            // A bonus code is shifted from its own digits, not from o: "7B" with last 99 becomes 7
            // + 99 + 1, "107B". Without a digit the error is logged and 0 is used, giving "100B".
            const std::optional<long long> digits = DigitsValue(r[i].LevelCode);
            if (!digits) engine::Log::Error("Bonus level code without a digit: " + r[i].LevelCode);
            c[i].LevelCode = std::to_string(digits.value_or(0) + last + 1) + "B";
        }
    }
    // Moving is fine because c is this function's own parameter. Afterwards the second-round copy
    // of record i sits at i plus the first-round count.
    r.insert(r.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
    return r;
}
