#pragma once

#include <string>

// Facts about the device the game needs outside the engine's frame loop.
namespace platform_facts {

// A stable identifier of this device (installation).
std::string DeviceUniqueIdentifier();

}  // namespace platform_facts
