#pragma once

#include <string>

enum class LaunchLevelStep { Waiting, Started, Refused };

// --level N: once the start-up has brought up the menu (or finished sending a new player into the first
// level), starts level N the way the menu's level map does. Refused, with the reason in refusal, when N is
// not a level or is still locked for this player (the development option opens locked levels).
LaunchLevelStep TryStartLaunchLevel(int levelIndex, std::string& refusal);
