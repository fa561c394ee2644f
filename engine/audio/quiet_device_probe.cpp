#include "engine/audio/quiet_device_probe.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace engine {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

QuietDeviceProbe::QuietDeviceProbe() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads the same libasound, so the handler covers its probing too.
    snd_lib_error_set_handler(&IgnoreAlsaError);
}

QuietDeviceProbe::~QuietDeviceProbe() {
    snd_lib_error_set_handler(nullptr);  // back to ALSA's own handler
}

}  // namespace engine
