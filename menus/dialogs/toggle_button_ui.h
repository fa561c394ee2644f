#pragma once

#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
}

enum class ToggleButtonType { SFX = 0, Music = 1 };

// A mute switch for sound effects or music; on means the sound plays. The sound controller applies and
// stores the choice ("soundFxIsMuted", "musicIsMuted").
class ToggleButtonUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    ToggleButtonType OwnType = ToggleButtonType::SFX;
    engine::Color ToggledColor = engine::Color::white();
    engine::Color NotToggledColor = engine::Color(0.4f, 0.4f, 0.4f, 1.0f);
    engine::Ref<engine::Image> ToggleCheckMark;
    engine::Ref<engine::Image> ToggleFrame;
    bool isToggled = true;

    void OnButtonPressed();

protected:
    void OnEnable() override;

private:
    void ShowState();
};
