#pragma once

// --level N: once the start-up has brought up the menu (or finished sending a new player into the first
// level), starts level N the way the menu's level map does. True once the level has been asked for.
bool TryStartLaunchLevel(int levelIndex);
