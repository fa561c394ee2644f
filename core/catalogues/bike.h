#pragma once

#include <string_view>

// Bike models, stored as their numbers. Null is no bike (no test drive; as a spawn request: the current
// bike).
enum class Bike : int {
    Null = 0,
    Motocross = 1,
    Trial = 2,
    RoyalEnfield = 3,
    Monkey = 4,
    DirtBike = 5,
    VRod = 6,
    Phantom = 7
};

inline constexpr std::string_view kBikeNames[] = {"Null",   "Motocross", "Trial", "RoyalEnfield",
                                                  "Monkey", "DirtBike",  "VRod",  "Phantom"};

inline std::string_view BikeName(Bike bike) {
    const int v = static_cast<int>(bike);
    return v >= 0 && v < 8 ? kBikeNames[v] : std::string_view("Unknown");
}

inline bool IsKnownBike(int value) {
    return value >= 1 && value <= 7;
}
