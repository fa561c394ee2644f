#pragma once

// The game's development option (trackbike --dev). Development switches (the bike's goal and slow-motion
// keys, the ghost camera key, anything that wins a level, slows time or unlocks content) act only while
// it is on; a player's game never has it.
class DevMode {
public:
    static bool IsOn() { return on_; }
    static void SetOn(bool on) { on_ = on; }

private:
    static inline bool on_ = false;
};
