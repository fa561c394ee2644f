/*
 * Turns a recorded drive into compact text and back. GetCompressed scales each sample to integers,
 * writes the steps between samples as "_"-separated columns, and compresses columns, death list
 * and profile separately; GetDecompressed undoes this in reverse and checks the data on the way.
 * The track_codec functions convert single cells, so a scale used for writing must equal the one
 * used for reading. The WriteJson and ReadJson overloads define the member names of each stored
 * form. A decoding problem is thrown through Fail and ends in one catch, which logs it and returns
 * nothing.
 */
#include "core/ghost/track_data.h"

#include "core/helpers/json_read.h"
#include "core/helpers/json_writer.h"
#include "core/helpers/string_compression.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "engine/base/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using json_read::Json;

namespace track_codec {

int CompressFloat(float f, float accuracy) {
    // The scale decides how many decimals survive: 0.25 at scale 10 is 2.5 and becomes 2, while
    // 0.75 is 7.5 and becomes 8.
    const float product = f * accuracy;
    // NaN would fail both range checks below and reach the undefined cast. Infinities need no such
    // test, as the clamps catch them.
    if (std::isnan(product)) return 0;
    // Clamp first: converting a float outside the int range is undefined.
    constexpr float kHigh = 2147483520.0f;  // largest float below 2^31
    const float rounded = std::nearbyint(product);
    // Floats this large are 128 apart, so the next one after kHigh is already 2^31. kHigh itself
    // also becomes 2147483647.
    if (rounded >= kHigh) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// Zero is common among deltas, so it costs no characters; ParseFloat reads the empty cell back as
// 0.
std::string Stringify(int i) {
    return i == 0 ? std::string() : std::to_string(i);
}

// The entries are absolute times, not deltas: 1.5, 0, 2 becomes "15000__20000".
std::string StringifyFloatArray(const std::optional<std::vector<float>>& data) {
    std::string out;
    if (!data) return out;
    for (std::size_t i = 0; i < data->size(); ++i) {
        if (i) out += '_';
        out += Stringify(CompressFloat((*data)[i], 10000.0f));
    }
    return out;
}

// The result lies in 0..31, so it fits one letter of the alphabet. Gas with FlipF is 16 + 4 = 20,
// written as "u".
int GetBinary(const TrackDataPoint& p) {
    return (p.Gas ? 16 : 0) | (p.Brake ? 8 : 0) | (p.FlipF ? 4 : 0) | (p.FlipB ? 2 : 0) | (p.Jump ? 1 : 0);
}

// Input flags stay below 32 and so take the one-letter branch. The "|" form is for negative values
// and those from 52 up, and StringInt answers -1 for it.
std::string IntToString(int value) {
    if (value >= 0 && value < static_cast<int>(kAlphabet.size())) return std::string(1, kAlphabet[value]);
    return std::to_string(value) + "|";
}

std::string GetInput(const TrackDataPoint& point) {
    return IntToString(GetBinary(point));
}

int StringInt(std::string_view value) {
    if (value.empty()) return -1;
    const auto at = kAlphabet.find(value[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<float> ParseFloat(std::string_view s, float accuracy) {
    if (s.empty()) return 0.0f;
    const bool negative = s[0] == '-';
    std::size_t i = negative ? 1 : 0;
    // A lone "-" is refused here. The ten-digit limit is enough for any int and keeps the 64-bit
    // sum below from overflowing.
    if (i == s.size() || s.size() - i > 10) return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        // Characters below '0' wrap to large unsigned values, so the single comparison refuses
        // them too, including a leading '+'.
        const unsigned d = static_cast<unsigned>(s[i] - '0');
        if (d > 9) return std::nullopt;
        v = v * 10 + d;
    }
    if (negative) v = -v;
    // Ten digits can still exceed an int, for example 9999999999. Testing after the sign is
    // applied lets -2147483648 through.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    // The inverse of the scaling in CompressFloat: "-125" at scale 100 gives -1.25.
    return static_cast<float>(static_cast<int>(v)) / accuracy;
}

}  // namespace track_codec

namespace {

using namespace track_codec;

// The separator is written even when the value is not, which keeps the columns aligned: 5, 0, 0, 7
// becomes "5___7".
void AppendCell(std::string& column, bool first, int value) {
    if (!first) column += '_';
    if (value != 0) json_text::AppendInt(column, value);
}

// Cells between "_" separators, empty cells kept; nothing when there would be more than maxCells.
std::optional<std::vector<std::string_view>> SplitCells(std::string_view text, std::size_t maxCells) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        // Tested before a cell is added, so exactly maxCells cells are accepted and an overlong
        // text is given up early.
        if (cells.size() == maxCells) return std::nullopt;
        const std::size_t at = text.find('_', start);
        if (at == std::string_view::npos) {
            // The rest after the last separator is a cell even when empty, so an empty text yields
            // one empty cell.
            cells.push_back(text.substr(start));
            return cells;
        }
        cells.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Walks the "_"-separated cells of a column; empty cells are kept.
class CellReader {
public:
    // Just a view is kept: the column's string must outlive the reader and the cells it hands out.
    explicit CellReader(std::string_view text) : text_(text) {}
    // False when the column has no more cells.
    bool Next(std::string_view& cell) {
        if (done_) return false;
        const std::size_t at = text_.find('_', pos_);
        if (at == std::string_view::npos) {
            cell = text_.substr(pos_);
            // The end needs its own flag, because in "a_" the position reaches the end of the text
            // while one empty cell is still due.
            done_ = true;
        } else {
            cell = text_.substr(pos_, at - pos_);
            pos_ = at + 1;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

// Progress is stored in steps of 1/10000; the sum of the steps stays within a step and a half of the
// recorded value.
constexpr float kProgressSlack = 1.5f / 10000.0f;

// Carries the reason from any depth of the decoding up to the catch in GetDecompressed.
struct DecodeFailure {
    std::string reason;
};

void Fail(std::string reason) {
    throw DecodeFailure{std::move(reason)};
}

// The part's name goes in front of the error, so the log line shows which of the three texts was
// damaged.
std::string Inflate(std::string_view compressed, const char* what) {
    std::string error;
    std::optional<std::string> text = StringCompression::Decompress(compressed, &error);
    if (!text) Fail(std::string(what) + ": " + error);
    return std::move(*text);
}

}  // namespace

PlayerProfileCompressed PlayerProfile::GetCompressed() const {
    // Filled by position, so the member order of both profile structs must stay the same. Item ids
    // are checked on reading, not here.
    return {Name, Flag, IsMale, Items};
}

PlayerProfile PlayerProfileCompressed::GetDecompressed() const {
    PlayerProfile p{N, F, M, I};
    if (p.Items) {
        // Cut before the loop, so that a slot number cast to ItemEquipmentSlot stays below
        // kMaxItems.
        if (p.Items->size() > kMaxItems) p.Items->resize(kMaxItems);
        const ItemDataManager* items = ItemDataManager::Instance();
        for (std::size_t slot = 0; slot < p.Items->size(); ++slot) {
            int& id = (*p.Items)[slot];
            // Without an item manager the ids cannot be looked up, and just the negative ones are
            // replaced.
            const bool known =
                id >= 0 && (!items || items->IsKnownItem(static_cast<ItemEquipmentSlot>(slot), id));
            if (!known) id = 0;
        }
    }
    return p;
}

std::optional<TrackDataCompressed> TrackData::GetCompressed() const {
    if (!Data || Data->empty()) return std::nullopt;
    const std::vector<TrackDataPoint>& points = *Data;
    TrackDataPointsCompressed columns;
    // The sizes are estimates of the characters per cell, separator included; longer columns
    // simply grow.
    columns.T.reserve(points.size() * 3);
    columns.Y.reserve(points.size() * 3);
    columns.Z.reserve(points.size() * 3);
    columns.A.reserve(points.size() * 3);
    columns.I.reserve(points.size() * 2);
    // Each delta is taken from the value the decoder will have reached, not from the recorded previous
    // sample, so the rounding of one cell is corrected by the next instead of adding up along the drive.
    float decoded[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // With heights 0.004, 0.008, 0.012 at scale 100, the cells are 0, 1, 0 and the decoder ends at
    // 0.01. Plain differences of 0.004 would each round to 0 and the climb would be lost.
    const auto cell = [&decoded](std::string& column, bool first, int k, float value, float accuracy) {
        const int q = CompressFloat(value - decoded[k], accuracy);
        const float step = static_cast<float>(q) / accuracy;  // as ParseFloat reads the cell
        // Mirrors the decoder, which adds the parsed cell to the previous sample in float. Change
        // both together.
        decoded[k] = first ? step : step + decoded[k];
        AppendCell(column, first, q);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TrackDataPoint& p = points[i];
        const bool first = i == 0;
        // These four scales must match the ones GetDecompressed gives to ParseFloat for the same
        // columns.
        cell(columns.T, first, 0, p.Time, 1000.0f);
        cell(columns.Y, first, 1, p.Y, 100.0f);
        cell(columns.Z, first, 2, p.Z, 10000.0f);
        cell(columns.A, first, 3, p.AngleX, 10.0f);
        if (!first) columns.I += '_';
        // Inputs are stored whole for each sample, not as changes, so no cell here is empty.
        columns.I += GetInput(p);
    }
    TrackDataCompressed out;
    out.T = CompressFloat(Time, 1000.0f);
    out.B = static_cast<int>(Bike);
    out.K = StringCompression::Compress(StringifyFloatArray(DeathData));
    out.P = StringCompression::Compress(Profile.GetCompressed());
    out.D = StringCompression::Compress(columns);
    return out;
}

bool TrackData::VerifyData(int levelIndex) const {
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Without level data there is no target to compare with, and the drive counts as not verified.
    if (!levels) return false;
    // The bound itself fails: for a 40 s target, 20 s is refused and 20.5 s is accepted.
    return Time > levels->GetTargetTimeFor3Stars(levelIndex) * 0.5f;
}

std::optional<TrackData> TrackDataCompressed::GetDecompressed() const {
    try {
        TrackData data;
        data.Time = static_cast<float>(T) / 1000.0f;
        // An unknown bike does not reject the drive; the samples remain usable with the default
        // one.
        if (IsKnownBike(B)) {
            data.Bike = static_cast<::Bike>(B);
        } else {
            engine::Log::Warning("Ghost drive with unknown bike " + std::to_string(B) +
                                 ", using the default bike");
            data.Bike = ::Bike::Motocross;
        }

        const auto profile = JsonHelpers::DeserializeObject<PlayerProfileCompressed>(Inflate(P, "profile"));
        if (!profile) Fail("profile does not parse");
        data.Profile = profile->GetDecompressed();

        // An empty K leaves DeathData unset, which differs from a list without entries.
        if (!K.empty()) {
            const std::string deaths = Inflate(K, "death list");
            const auto cells = SplitCells(deaths, TrackData::kMaxSamples);
            if (!cells) Fail("too many death times");
            std::vector<float> times;
            for (std::string_view c : *cells) {
                const auto t = ParseFloat(c, 10000.0f);
                if (!t) Fail("death time is not an integer");
                // Equal neighbours are allowed; just a drop is refused.
                if (!times.empty() && *t < times.back()) Fail("death times go backwards");
                times.push_back(*t);
            }
            data.DeathData = std::move(times);
        }

        const auto columns = JsonHelpers::DeserializeObject<TrackDataPointsCompressed>(Inflate(D, "samples"));
        if (!columns) Fail("samples do not parse");
        // The time column sets the sample count: separators plus one, so even an empty column
        // means one sample. Counting first lets the limit apply before the points are allocated.
        const std::size_t n =
            static_cast<std::size_t>(std::count(columns->T.begin(), columns->T.end(), '_')) + 1;
        if (n > TrackData::kMaxSamples) Fail("more than 20000 samples");
        CellReader t(columns->T), y(columns->Y), z(columns->Z), a(columns->A), in(columns->I);
        std::vector<TrackDataPoint> points(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::string_view ct, cy, cz, ca, ci;
            // The columns advance in lockstep, one cell each per sample. A shorter one fails here;
            // cells beyond the time column's count are not read.
            if (!t.Next(ct) || !y.Next(cy) || !z.Next(cz) || !a.Next(ca) || !in.Next(ci)) {
                Fail("a column has fewer cells");
            }
            const auto dt = ParseFloat(ct, 1000.0f), dy = ParseFloat(cy, 100.0f),
                       dz = ParseFloat(cz, 10000.0f), da = ParseFloat(ca, 10.0f);
            if (!dt || !dy || !dz || !da) Fail("a cell is not an integer");
            // An input cell always has at least one character when written by GetInput, so an
            // empty one means damage.
            if (ci.empty()) Fail("empty input cell");
            TrackDataPoint& p = points[i];
            p.Time = *dt;
            p.Y = *dy;
            p.Z = *dz;
            p.AngleX = *da;
            // The encoder writes "a" to "F", positions 0 to 31. A later letter is halved to fit
            // five bits: "G" at 32 becomes 16, gas alone.
            const int bits = StringInt(ci);
            // The flags are the first five binary digits of the position: -1 (not in the alphabet) has all
            // ones.
            const int flags = bits < 0 ? 31 : (bits >= 32 ? bits >> 1 : bits);
            p.Gas = flags & 16;
            p.Brake = flags & 8;
            p.FlipF = flags & 4;
            p.FlipB = flags & 2;
            p.Jump = flags & 1;
            // The first sample is absolute and each later one adds to its finished predecessor:
            // times "100_40_40" give 0.1, 0.14 and 0.18 s.
            if (i > 0) {
                const TrackDataPoint& prev = points[i - 1];
                p.Time += prev.Time;
                p.Y += prev.Y;
                p.Z += prev.Z;
                p.AngleX += prev.AngleX;
                // Samples with the same time pass; a negative time step does not.
                if (p.Time < prev.Time) Fail("sample times go backwards");
            }
            if (!std::isfinite(p.Time) || !std::isfinite(p.Y) || !std::isfinite(p.Z) ||
                !std::isfinite(p.AngleX)) {
                Fail("non-finite sample");
            }
            // A drive recorded at the very end of the path can sum to a rounding step past it.
            if (p.Z > 1.0f && p.Z <= 1.0f + kProgressSlack) p.Z = 1.0f;
            // The same tolerance at the start: -0.0001 becomes 0, while -0.001 is kept as it is.
            // The adjusted value is also the base for the next sample's step.
            if (p.Z < 0.0f && p.Z >= -kProgressSlack) p.Z = 0.0f;
        }
        data.Data = std::move(points);
        return data;
    } catch (const DecodeFailure& f) {
        // One bad part discards the whole drive; a partly filled TrackData is not returned.
        engine::Log::Error("Ghost drive could not be read: " + f.reason);
        return std::nullopt;
    }
}

std::string WriteJson(const PlayerProfileCompressed& v) {
    std::string out = "{\"N\":";
    // An absent name is written as null rather than "", so the two stay distinct in the text.
    v.N ? json_text::AppendString(out, *v.N) : json_text::AppendNull(out);
    out += ",\"F\":";
    v.F ? json_text::AppendString(out, *v.F) : json_text::AppendNull(out);
    out += ",\"M\":";
    json_text::AppendBool(out, v.M);
    out += ",\"I\":";
    out += WriteJson(v.I);
    out += '}';
    return out;
}

bool ReadJson(std::string_view text, PlayerProfileCompressed& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        json_read::Member(j, "N", out.N, json_read::NullableString);
        json_read::Member(j, "F", out.F, json_read::NullableString);
        json_read::Member(j, "M", out.M, json_read::Bool);
        json_read::Member(j, "I", out.I, json_read::NullableIntArray);
    });
}

std::string WriteJson(const TrackDataPointsCompressed& v) {
    std::string out;
    // With names, quotes, colons, commas and braces the frame takes 36 characters, so 40 extra
    // avoids regrowth for plain columns.
    out.reserve(v.T.size() + v.Y.size() + v.Z.size() + v.A.size() + v.I.size() + 40);
    out += "{\"T\":";
    json_text::AppendString(out, v.T);
    out += ",\"Y\":";
    json_text::AppendString(out, v.Y);
    out += ",\"Z\":";
    json_text::AppendString(out, v.Z);
    out += ",\"A\":";
    json_text::AppendString(out, v.A);
    out += ",\"I\":";
    json_text::AppendString(out, v.I);
    out += '}';
    return out;
}

namespace {

// The usual shape of the columns object, read without a general JSON parser: {"T":"...",...} with plain
// strings (no escapes) and nothing else. False for anything else; the general reader then decides.
bool ReadPlainColumns(std::string_view text, TrackDataPointsCompressed& out) {
    // Position in the text, shared by the lambdas below; each moves it forward past what it
    // accepted.
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    };
    const auto plainString = [&](std::string_view& value) {
        skipSpace();
        if (at >= text.size() || text[at] != '"') return false;
        // An escaped quote would end the value too early, but the backslash before it makes the
        // loop below refuse the string.
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string_view::npos) return false;
        value = text.substr(at + 1, end - at - 1);
        for (char c : value) {
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
        }
        at = end + 1;
        return true;
    };
    const auto expect = [&](char c) {
        skipSpace();
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    };
    if (!expect('{')) return false;
    // Marks the columns met, so a repeated name is refused at once and a missing one at the end.
    bool seen[5] = {};
    for (;;) {
        std::string_view key, value;
        if (!plainString(key) || !expect(':') || !plainString(value)) return false;
        static constexpr std::string_view kNames[] = {"T", "Y", "Z", "A", "I"};
        // Must keep the order of kNames, since the index found there selects the target.
        std::string* targets[] = {&out.T, &out.Y, &out.Z, &out.A, &out.I};
        const auto it = std::find(std::begin(kNames), std::end(kNames), key);
        if (it == std::end(kNames) || seen[it - std::begin(kNames)]) return false;
        seen[it - std::begin(kNames)] = true;
        targets[it - std::begin(kNames)]->assign(value);
        skipSpace();
        if (at < text.size() && text[at] == ',') {
            // After a comma another name must follow, so a trailing comma before the brace is
            // refused.
            ++at;
            continue;
        }
        if (!expect('}')) return false;
        skipSpace();
        return at == text.size() && std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; });
    }
}

}  // namespace

bool ReadJson(std::string_view text, TrackDataPointsCompressed& out, std::string& error) {
    // A failed attempt may leave some columns filled. That does no harm on success below, where
    // each of the five is assigned again.
    if (ReadPlainColumns(text, out)) return true;
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        // Every column must be there: a missing one cannot be split into cells.
        for (auto [name, target] : {std::pair{"T", &out.T}, std::pair{"Y", &out.Y}, std::pair{"Z", &out.Z},
                                    std::pair{"A", &out.A}, std::pair{"I", &out.I}}) {
            const Json* m = json_read::FindMember(j, name);
            if (!m) throw json_read::ReadError(std::string("missing column ") + name);
            *target = json_read::String(*m);
        }
    });
}

// K, D and P are already compressed texts and go in as plain strings, so this JSON is just the
// outer shell.
std::string WriteJson(const TrackDataCompressed& v) {
    std::string out = "{\"T\":";
    json_text::AppendInt(out, v.T);
    out += ",\"K\":";
    json_text::AppendString(out, v.K);
    out += ",\"D\":";
    json_text::AppendString(out, v.D);
    out += ",\"P\":";
    json_text::AppendString(out, v.P);
    out += ",\"B\":";
    json_text::AppendInt(out, v.B);
    out += '}';
    return out;
}

bool ReadJson(std::string_view text, TrackDataCompressed& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        // Null is read as empty text, which for K means that there is no death list.
        const auto text_or_empty = [](const Json& m) { return json_read::NullableString(m).value_or(""); };
        json_read::Member(j, "T", out.T, json_read::Int);
        json_read::Member(j, "K", out.K, text_or_empty);
        json_read::Member(j, "D", out.D, text_or_empty);
        json_read::Member(j, "P", out.P, text_or_empty);
        json_read::Member(j, "B", out.B, json_read::Int);
    });
}
