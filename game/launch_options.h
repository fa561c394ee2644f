#pragma once

#include <optional>
#include <string>
#include <string_view>

// Command line of the game executable. Options other areas act on are kept here for them.
struct LaunchOptions {
    bool headless = false;       // null backends, fixed 1/60 s frames
    int frames = -1;             // exit 0 after this many frames; -1 runs until the game quits
    std::string dataDir;         // persistent data folder ("" = the platform default)
    std::optional<int> level;    // start straight into this level index
    std::string inputFile;       // scripted input to play back
    std::string scene;           // drive the player's bike on this scene (content path) and report the ride
    std::string spawn;           // with --scene: the object the bike starts at (default "SpawnPoint")
    std::string screenshotFile;  // PNG written after the last frame
    bool dev = false;            // development switches on (goal and slow-motion keys)
    std::string showcase;        // "bike:<id>" or "item:<slot>/<id>": that model alone, for its picture
    int windowWidth = 1280;      // window size in pixels
    int windowHeight = 720;
    bool help = false;
};

// The model a --showcase names: a bike of the catalogue, or a rider item of one slot's list.
struct ShowcaseSubject {
    enum class Kind { Bike, Item };
    Kind kind = Kind::Bike;
    std::string slot;  // for an item: "head", "torso", "back", "legs", "hands" or "feet"
    int id = 0;
};

// "bike:3", "item:head/2"; nothing (and a reason in error) for any other text.
std::optional<ShowcaseSubject> ParseShowcaseSubject(std::string_view text, std::string& error);

// Parses argv; nothing (and a reason in error) for an unknown option or a bad value.
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error);

// The usage text printed for --help and after a bad command line.
const char* LaunchUsage();
