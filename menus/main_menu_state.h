#pragma once

// The screens of the main menu.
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
