#pragma once

#include <string>

// The screens of the main menu; Null while a level runs.
enum class MainMenuState : int {
    Null = 0,
    Garage = 1,
    Levels = 2,
    CustomizeCharacter = 3,
    CustomizeBike = 4,
    Tournament = 5,
    PvpScreen = 6,
    GameModeSelection = 7,
    Shop = 8
};

// The menu's virtual cameras, one per value but Null (every camera off).
enum class MainMenuCameraState : int {
    Null = 0,
    Default = 1,
    Character = 2,
    Head = 3,
    Torso = 4,
    Legs = 5,
    Bike = 6,
    LevelUp = 7,
    Levels = 8,
    Settings = 9,
    Shop = 10,
    Tournament = 11,
    PVPScreen = 12
};

inline constexpr int kMainMenuCameraCount = 12;

// The enum name, or the decimal number of a value without one.
std::string MainMenuStateName(MainMenuState state);
