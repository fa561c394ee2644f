#pragma once

#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "tests/level/level_fixture.h"

// The whole game in a fresh data folder, booted as the executable boots it (StartGame), with the online
// services' static clients back at their start.
class GameFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        FirebaseCommon::ResetForTests();
        FirebaseDb::ResetUnSentPackages();
    }
};

// The scene controller has a level up with the player's bike in it.
inline bool LevelReady() {
    const SceneController* scenes = SceneController::Instance();
    const LevelController* level = LevelController::Instance();
    return scenes != nullptr && scenes->IsReady() && level != nullptr && level->PlayerBike() != nullptr;
}

// The same, for the level of this index.
inline bool LevelReadyAt(int index) {
    return LevelReady() && SceneController::Instance()->CurrentIndex() == index;
}
