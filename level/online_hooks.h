#pragma once

#include <string>

#include "core/helpers/hook_slot.h"

// What the level runtime reports to and asks of the online services: the Firebase client and its
// settings, the analytics reports of a run, the local ghost and the cloud login. The inert default is a
// game without online services: nothing is reported and nothing is loaded.
class LevelOnlineHooks : public HookSlot<LevelOnlineHooks> {
public:
    virtual ~LevelOnlineHooks() = default;

    // Starts the Firebase client unless it is ready or starting.
    virtual void InitializeFirebase() {}
    // Reads the database settings (the statistics switch) once the level controller starts.
    virtual void GetAllSettingsFromFireBase() {}
    // The current level's local ghost, spawned when found.
    virtual void LoadGhostData() {}
    // The cloud login of a new player sent straight into the first level.
    virtual void CheckIfAccountExist() {}

    // Analytics of the run.
    virtual void SetLevelStarted(const std::string& /*levelCode*/, bool /*isSecondRound*/) {}
    virtual void SetLevelFinished(const std::string& /*levelCode*/, bool /*isSecondRound*/) {}
    virtual void SetLevelFailed(const std::string& /*levelCode*/, bool /*isSecondRound*/) {}
    virtual void SetLevelSkipped(const std::string& /*levelCode*/, bool /*isSecondRound*/) {}
    virtual void SetCheckPointReached(int /*levelIndex*/, int /*count*/, bool /*isSecondRound*/) {}
    virtual void SetTournamentLevelFinished(int /*level*/, int /*round*/, bool /*won*/) {}
};
