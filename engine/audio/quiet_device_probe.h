#pragma once
// Opening the default sound device on a machine without one makes ALSA and OpenAL Soft print their own
// failures (nine lines on a machine with no sound card); the game says it once in its own words instead.

namespace engine {

// While alive, ALSA's library errors are dropped. Also turns OpenAL Soft's log off for the process (it reads
// its level once, when first used) unless ALSOFT_LOGLEVEL is set already, so a developer can still ask for
// it.
class QuietDeviceProbe {
public:
    QuietDeviceProbe();
    ~QuietDeviceProbe();
    QuietDeviceProbe(const QuietDeviceProbe&) = delete;
    QuietDeviceProbe& operator=(const QuietDeviceProbe&) = delete;
};

}  // namespace engine
