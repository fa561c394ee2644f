/*
 * Returns the same constant text on every call, reading nothing from the device.
 */
#include "core/platform_facts.h"

namespace platform_facts {

std::string DeviceUniqueIdentifier() {
    return "local-device";
}

}  // namespace platform_facts
