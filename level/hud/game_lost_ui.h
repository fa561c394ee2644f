#pragma once

#include "engine/scene/behaviour.h"

// Marks the lost panel; it has no behaviour of its own.
class GameLostUI : public engine::Behaviour {};
