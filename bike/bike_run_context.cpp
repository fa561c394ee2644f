#include "bike/bike_run_context.h"

DriverInput& BikeRunContext::Input() {
    // Emptied at every read, so a bike that takes the jump from it leaves nothing behind.
    static DriverInput none;
    none = {};
    return none;
}
