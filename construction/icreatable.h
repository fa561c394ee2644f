#pragma once

// The builders' contract belongs to the level loader that waits for them.
#include "level/icreatable.h"
