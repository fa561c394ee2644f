#pragma once

#include "core/catalogues/bike.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlayerProfileCompressed;
struct TrackDataCompressed;

// Who drove a ghost drive.
struct PlayerProfile {
    std::optional<std::string> Name;
    std::optional<std::string> Flag;  // two-letter region code
    bool IsMale = false;
    std::optional<std::vector<int>> Items;  // worn item id per ItemEquipmentSlot

    PlayerProfileCompressed GetCompressed() const;
    bool operator==(const PlayerProfile&) const = default;
};

// PlayerProfile under one-letter member names, the form stored in databases.
struct PlayerProfileCompressed {
    static constexpr std::size_t kMaxItems = 6;

    std::optional<std::string> N;
    std::optional<std::string> F;
    bool M = false;
    std::optional<std::vector<int>> I;

    // Items past the sixth are dropped and ids that name no item become the slot's default item 0.
    PlayerProfile GetDecompressed() const;
};

// One sample of a drive.
struct TrackDataPoint {
    float Time = 0;    // s, ghost clock
    float Y = 0;       // world height
    float Z = 0;       // progress along the level path, 0..1
    float AngleX = 0;  // degrees, -180..180, nose up positive
    bool Gas = false, Brake = false, FlipF = false, FlipB = false, Jump = false;

    bool operator==(const TrackDataPoint&) const = default;
};

struct TrackData {
    // Largest drive a decoder accepts: 20,000 samples is over six minutes at one sample per two 0.02 s steps.
    static constexpr std::size_t kMaxSamples = 20'000;

    PlayerProfile Profile;
    float Time = 0;                               // s, the run's finishing time
    std::optional<std::vector<float>> DeathData;  // s, death, return, death, ...
    ::Bike Bike = ::Bike::Null;
    std::optional<std::vector<TrackDataPoint>> Data;

    // Nothing when there are no samples.
    std::optional<TrackDataCompressed> GetCompressed() const;
    // The drive took more than half the level's 3-star time.
    bool VerifyData(int levelIndex) const;
};

// The compact form: columns of small integers as text (deltas between samples), then JSON, then
// compressed text.
struct TrackDataCompressed {
    int T = 0;      // ms
    std::string K;  // compressed death list; empty when there are none
    std::string D;  // compressed JSON of the point columns
    std::string P;  // compressed JSON of the PlayerProfileCompressed
    int B = 0;      // Bike

    // Nothing for a damaged or out-of-bounds drive, after a log line saying why.
    std::optional<TrackData> GetDecompressed() const;
};

// The five columns of a drive's samples.
struct TrackDataPointsCompressed {
    std::string T, Y, Z, A, I;
};

// The codec's small steps.
namespace track_codec {

inline constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// q(x, s): s * x in 32-bit float, rounded half to even, clamped into the int range.
int CompressFloat(float f, float accuracy);
// S(v): empty for 0, else the decimal text.
std::string Stringify(int i);
// The death list: S(q(d, 10000)) of each entry joined by "_"; empty when there are none.
std::string StringifyFloatArray(const std::optional<std::vector<float>>& data);
// Gas 16, Brake 8, FlipF 4, FlipB 2, Jump 1.
int GetBinary(const TrackDataPoint& point);
std::string IntToString(int value);
std::string GetInput(const TrackDataPoint& point);
// Position of the text's first character in the alphabet, -1 when absent.
int StringInt(std::string_view value);
// A cell read at a scale: 0 for an empty cell; nothing when the cell is not an integer.
std::optional<float> ParseFloat(std::string_view s, float accuracy);

}  // namespace track_codec

std::string WriteJson(const PlayerProfileCompressed& value);
bool ReadJson(std::string_view text, PlayerProfileCompressed& out, std::string& error);
std::string WriteJson(const TrackDataPointsCompressed& value);
bool ReadJson(std::string_view text, TrackDataPointsCompressed& out, std::string& error);
std::string WriteJson(const TrackDataCompressed& value);
bool ReadJson(std::string_view text, TrackDataCompressed& out, std::string& error);
