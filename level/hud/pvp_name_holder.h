#pragma once

#include <optional>
#include <string>

#include "core/ghost/track_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One side of a versus race on screen: the rider's name (shown as typed), the flag of their region and,
// after the race, their time.
class PvpNameHolder : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> Time;  // sits in an object shown with the time
    engine::Ref<engine::Image> FlagImage;

    // A race time: two decimals and a small "s".
    static std::string TimeText(float seconds);

    void SetNameAndFlag(const std::string& name, const std::optional<std::string>& flag);
    void SetProfile(const PlayerProfile& profile);
    void SetTime(const std::string& time, bool enable);
    void DisableTimes();
};
