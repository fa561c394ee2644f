#pragma once

#include "core/catalogues/bike.h"
#include "engine/base/quaternion.h"
#include "engine/scene/behaviour.h"

// Where a run begins: spawns the player's bike at its first frame. Its first child is an editor marker
// of the bike's pose; a marker turned away from the spot's own rotation turns the bike to it and pins the
// bike at the spot until the run starts.
class StartSpot : public engine::Behaviour {
public:
    ::Bike overrideWith = ::Bike::Null;  // the model spawned in test mode; Null is the current bike

    ::Bike OverrideWithBike() const { return overrideWith; }

protected:
    void Start() override;

private:
    engine::Routine TurnAndHoldBike(engine::Quaternion rotation);
};
