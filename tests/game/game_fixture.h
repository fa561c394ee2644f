#pragma once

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
